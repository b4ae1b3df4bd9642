// cellview-replay: runs the engine's start-up and frame loop headless from a
// script, writing the presented frames and the state after every frame.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"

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

bool readScript(const std::string& name, std::string& text) {
    if (name == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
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

    std::string text;
    if (!readScript(o.script, text)) {
        std::fprintf(stderr, "cellview-replay: cannot read script %s\n", o.script.c_str());
        return kUsageError;
    }
    cellview::ReplayScript script;
    if (auto error = cellview::parseReplayScript(text, script)) {
        std::fprintf(stderr, "cellview-replay: %s line %d: %s\n", o.script == "-" ? "<stdin>" : o.script.c_str(),
                     error->lineNumber, error->message.c_str());
        return kUsageError;
    }
    // A recorded session names its data files; other ones replay other frames.
    for (const std::string& warning : cellview::dataFileWarnings(cellview::recordedDataDigests(text), o.data))
        std::fprintf(stderr, "cellview-replay: warning: %s\n", warning.c_str());

    std::FILE* framesFile = nullptr;
    if (!o.frames.empty() && !(framesFile = std::fopen(o.frames.c_str(), "ab"))) {
        std::fprintf(stderr, "cellview-replay: cannot open %s\n", o.frames.c_str());
        return kUsageError;
    }
    if (!o.png.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.png, ec);
        if (ec) {
            std::fprintf(stderr, "cellview-replay: cannot create %s: %s\n", o.png.c_str(), ec.message().c_str());
            return kUsageError;
        }
    }
    std::ofstream stateFile;
    if (!o.state.empty()) {
        stateFile.open(o.state, std::ios::binary | std::ios::trunc);
        if (!stateFile) {
            std::fprintf(stderr, "cellview-replay: cannot open %s\n", o.state.c_str());
            return kUsageError;
        }
    }

    cellview::HeadlessRig::Settings settings;
    settings.xmsKiB = o.xmsKiB;
    settings.mouse = !o.noMouse;
    settings.options.dataFolder = o.data;
    cellview::HeadlessRig rig(std::move(script), settings);

    int64_t presented = 0;
    bool outputFailed = false;
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable& colours) {
        if (framesFile && std::fwrite(screen.data(), 1, screen.size(), framesFile) != screen.size())
            outputFailed = true;
        if (!o.png.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(presented));
            std::string error;
            if (!cellview::writeRgbPngFromIndices(std::filesystem::path(o.png) / name, 320, 200, screen.data(),
                                                  cellview::widenColourTable(colours.data()), error)) {
                std::fprintf(stderr, "cellview-replay: %s\n", error.c_str());
                outputFailed = true;
            }
        }
        ++presented;
    });

    cellview::Engine& engine = *rig.engine;
    if (engine.start()) {
        int64_t frame = 0;
        bool running = true;
        while (running) {
            running = engine.runFrame();
            if (stateFile) stateFile << cellview::stateLine(engine.state(), frame) << '\n';
            ++frame;
        }
    }
    if (framesFile && std::fclose(framesFile) != 0) outputFailed = true;
    if (stateFile) {
        stateFile.close();
        if (!stateFile) outputFailed = true;
    }
    if (outputFailed) std::fprintf(stderr, "cellview-replay: writing the output failed\n");
    return engine.exitStatus();
}
