/*
 * Loads a replay script and drives an engine through it frame by frame. The script is read and
 * parsed first, and the caller builds the rig that the run then uses. The run starts the engine,
 * takes the optional start step, opens the outputs and loops over frames. An output failure in the
 * loop or while finishing becomes one text, and whether that text is empty decides between keeping
 * the outputs and undoing them.
 */
#include "common/replay_run.h"

#include <cstdio>

#include "common/exit_statuses.h"
#include "driver/state_report.h"
#include "platform/files/bounded_read.h"

namespace cellview {

namespace {

// Hours of recorded frames even when every frame differs and runs uncapped,
// so that an endless file given as the script is refused after that much
// instead of read on.
constexpr size_t kLargestScript = size_t{128} << 20;

bool readScript(const std::string& name, std::string& text, std::string& why) {
    if (name == "-") return readTextAtMost(stdin, kLargestScript, text, why);
    return readTextAtMost(name, kLargestScript, text, why);
}

// When the folder cannot be opened, the files opened just before it are undone. Without a folder
// the files alone decide.
bool openOutputs(FrameAndStateFiles& files, OutputFolder* folder, std::string& error) {
    if (!files.open(error)) return false;
    if (!folder || folder->open(error)) return true;
    files.undo();
    return false;
}

}  // namespace

bool readReplayScript(const std::string& name, const char* program, std::string& text, ReplayScript& script) {
    const char* shownName = name == "-" ? "<stdin>" : name.c_str();
    std::string why;
    if (!readScript(name, text, why)) {
        std::fprintf(stderr, "%s: cannot read script %s (%s)\n", program, shownName, why.c_str());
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
    OutputFolder* folder = steps.folder;
    std::string failure;
    if (engine.start()) {
        // Comes before the outputs are opened, so a status returned here leaves nothing to undo.
        if (steps.started) {
            if (const auto status = steps.started()) return {*status, true};
        }
        std::string error;
        if (!openOutputs(files, folder, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return {kUsageError, true};
        }
        // A write that fails ends the run there: what it was asked to write
        // cannot be had.
        uint64_t frame = 0;
        bool running = true;
        while (running && failure.empty()) {
            running = engine.runFrame();
            // Also written for the frame at which runFrame() returns false. The line carries a
            // number from zero, while `enough` gets a count: after the first frame, 0 and 1.
            if (files.writesState()) files.writeStateLine(stateLine(engine.state(), static_cast<int64_t>(frame)));
            ++frame;
            failure = !files.failure().empty() ? files.failure() : folder ? folder->failure() : std::string();
            if (steps.enough && steps.enough(frame)) break;
        }
    }
    // Finishing comes before keep(), so a failure that shows only now still leads to undo() below.
    if (failure.empty() && !files.finishWriting()) failure = files.failure();
    if (failure.empty()) {
        files.keep();
        if (folder && !folder->keep()) failure = folder->failure();
    }
    if (failure.empty()) return {engine.exitStatus(), false};
    files.undo();
    if (folder) folder->discard();
    std::fprintf(stderr, "%s: %s\n", program, failure.c_str());
    return {kWriteFailed, true};
}

}  // namespace cellview
