// cellview-replay: runs the engine's start-up and frame loop headless from a
// script, writing the presented frames and the state after every frame.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/output_files.h"
#include "common/png_io.h"
#include "driver/state_report.h"
#include "platform/backends/headless_backend.h"
#include "platform/backends/session_header.h"

namespace {

using cellview::kUsageError;

struct Options {
    std::string script = "-";
    std::string data = ".";
    std::string frames;
    std::string png;
    std::string state;
    uint32_t xmsKiB = cellview::HostXmsDriver::kDefaultFreeKiB;
    bool noMouse = false;
};

// The whole script; false when it cannot be read (a folder, a read error).
bool readScript(const std::string& name, std::string& text) {
    std::FILE* in = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (!in) return false;
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    const bool read = !std::ferror(in);
    if (in != stdin) std::fclose(in);
    return read;
}

// The files a run writes: checked before it, made only once the engine has
// started, so that a run that cannot start leaves none behind.
struct Outputs {
    std::FILE* frames = nullptr;
    std::ofstream state;
    bool failed = false;
};

// "cannot write PATH (why)" for the first output that cannot be written.
std::string outputProblem(const Options& o) {
    const auto problem = [](const std::string& path, const std::string& why) {
        return why.empty() ? why : "cannot write " + path + " (" + why + ")";
    };
    std::string text;
    if (!o.frames.empty()) text = problem(o.frames, cellview::outputFileProblem(o.frames));
    if (text.empty() && !o.state.empty()) text = problem(o.state, cellview::outputFileProblem(o.state));
    if (text.empty() && !o.png.empty()) text = problem(o.png, cellview::outputFolderProblem(o.png));
    return text;
}

bool openOutputs(const Options& o, Outputs& out, std::string& error) {
    if (!o.frames.empty() && !(out.frames = std::fopen(o.frames.c_str(), "ab"))) {
        error = o.frames + ": " + std::strerror(errno);
        return false;
    }
    if (!o.png.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.png, ec);
        if (ec) {
            error = o.png + ": " + ec.message();
            return false;
        }
    }
    if (!o.state.empty()) {
        out.state.open(o.state, std::ios::binary | std::ios::trunc);
        if (!out.state) {
            error = o.state + ": cannot be opened";
            return false;
        }
    }
    return true;
}

// Closes what was opened; false when something could not be written.
bool closeOutputs(Outputs& out) {
    if (out.frames && std::fclose(out.frames) != 0) out.failed = true;
    out.frames = nullptr;
    if (out.state.is_open()) {
        out.state.close();
        if (!out.state) out.failed = true;
    }
    return !out.failed;
}

// The run itself, once the command line and the script are known good.
int run(const Options& o, cellview::ReplayScript script) {
    cellview::HeadlessRig::Settings settings;
    settings.xmsKiB = o.xmsKiB;
    settings.mouse = !o.noMouse;
    settings.options.dataFolder = o.data;
    cellview::HeadlessRig rig(std::move(script), settings);

    Outputs outputs;
    int64_t presented = 0;
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable& colours) {
        if (outputs.frames && std::fwrite(screen.data(), 1, screen.size(), outputs.frames) != screen.size())
            outputs.failed = true;
        if (!o.png.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(presented));
            std::string error;
            if (!cellview::writeRgbPngFromIndices(std::filesystem::path(o.png) / name, 320, 200, screen.data(),
                                                  cellview::widenColourTable(colours.data()), error)) {
                std::fprintf(stderr, "cellview-replay: %s\n", error.c_str());
                outputs.failed = true;
            }
        }
        ++presented;
    });

    cellview::Engine& engine = *rig.engine;
    if (engine.start()) {
        std::string error;
        if (!openOutputs(o, outputs, error)) {
            std::fprintf(stderr, "cellview-replay: cannot write %s\n", error.c_str());
            closeOutputs(outputs);
            return kUsageError;
        }
        int64_t frame = 0;
        bool running = true;
        while (running) {
            running = engine.runFrame();
            if (outputs.state.is_open()) outputs.state << cellview::stateLine(engine.state(), frame) << '\n';
            ++frame;
        }
    }
    if (!closeOutputs(outputs)) std::fprintf(stderr, "cellview-replay: writing the output failed\n");
    return engine.exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    CLI::App app{"Runs the view engine headless from a replay script."};
    app.add_option("SCRIPT", o.script, "script file; - or absent: standard input");
    app.add_option("--data", o.data, "folder holding block.gfx, NORM.PAL and data.gfx");
    app.add_option("--frames", o.frames, "append every presented frame to FILE as 64000 raw bytes");
    app.add_option("--png", o.png, "write every presented frame as DIR/frame_NNNNN.png");
    app.add_option("--state", o.state, "write one JSON state line per frame to FILE");
    app.add_option("--xms-kib", o.xmsKiB, "largest free extended-memory block in KiB; 0: no driver")
        ->check(CLI::Range(0u, 4194304u));
    app.add_flag("--no-mouse", o.noMouse, "run without a mouse driver");
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-replay")) return *status;

    const char* scriptName = o.script == "-" ? "<stdin>" : o.script.c_str();
    std::string text;
    if (!readScript(o.script, text)) {
        std::fprintf(stderr, "cellview-replay: cannot read script %s\n", scriptName);
        return kUsageError;
    }
    cellview::ReplayScript script;
    if (auto error = cellview::parseReplayScript(text, script)) {
        std::fprintf(stderr, "cellview-replay: %s line %d: %s\n", scriptName, error->lineNumber,
                     error->message.c_str());
        return kUsageError;
    }
    // A recorded session names its data files; other ones replay other frames.
    for (const std::string& warning : cellview::dataFileWarnings(cellview::recordedDataDigests(text), o.data))
        std::fprintf(stderr, "cellview-replay: warning: %s\n", warning.c_str());

    if (const std::string problem = outputProblem(o); !problem.empty()) {
        std::fprintf(stderr, "cellview-replay: %s\n", problem.c_str());
        return kUsageError;
    }

    return run(o, std::move(script));
}
