#include "common/replay_run.h"

#include <cstdio>

#include "common/command_line.h"
#include "driver/state_report.h"

namespace cellview {

namespace {

// The whole script; false when it cannot be read (a folder, a read error).
bool readWhole(const std::string& name, std::string& text) {
    std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!in) return false;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    const bool read = !std::ferror(in);
    if (in != stdin) std::fclose(in);
    return read;
}

}  // namespace

bool readReplayScript(const std::string& name, const char* program, std::string& text, ReplayScript& script) {
    const char* shownName = name == "-" ? "<stdin>" : name.c_str();
    if (!readWhole(name, text)) {
        std::fprintf(stderr, "%s: cannot read script %s\n", program, shownName);
        return false;
    }
    if (auto error = parseReplayScript(text, script)) {
        std::fprintf(stderr, "%s: %s line %d: %s\n", program, shownName, error->lineNumber, error->message.c_str());
        return false;
    }
    return true;
}

ReplayEnd runReplay(HeadlessRig& rig, FrameAndStateFiles& files, const char* program, const ReplaySteps& steps) {
    Engine& engine = *rig.engine;
    if (engine.start()) {
        if (steps.started) {
            if (const auto status = steps.started()) return {*status, false, true};
        }
        std::string error;
        if (!files.open(error) || (steps.openMore && !steps.openMore(error))) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return {kUsageError, false, true};
        }
        uint64_t frame = 0;
        bool running = true;
        while (running) {
            running = engine.runFrame();
            if (files.writesState()) files.writeStateLine(stateLine(engine.state(), static_cast<int64_t>(frame)));
            ++frame;
            if (steps.enough && steps.enough(frame)) break;
        }
    }
    const bool closed = files.close();
    return {engine.exitStatus(), !closed};
}

}  // namespace cellview
