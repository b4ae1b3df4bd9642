// cellview-replay: runs the engine's start-up and frame loop headless from a
// script, writing the presented frames and the state after every frame.
//
// Exit status: the engine's own; 64 for a bad command line, a bad script
// line or an output it may not write; 74 when an output could not be
// written (the run stops there and its outputs are as before it).
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/output_files.h"
#include "common/png_io.h"
#include "common/program_guard.h"
#include "driver/state_report.h"
#include "host/headless/headless_backend.h"
#include "host/common/session_header.h"
#include "host/common/world_loading.h"
#include "platform/files/output_folder.h"
#include "platform/files/bounded_read.h"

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
    std::string world;
};

// Hours of recorded frames even when every frame differs and runs uncapped,
// so that an endless file given as the script is refused after that much
// instead of read on.
constexpr size_t kLargestScript = size_t{128} << 20;

// The whole script; false with `why` when it cannot be read.
bool readScript(const std::string& name, std::string& text, std::string& why) {
    if (name == "-") return cellview::readTextAtMost(stdin, kLargestScript, text, why);
    return cellview::readTextAtMost(name, kLargestScript, text, why);
}

// "cannot write PATH (why)" for the first output that cannot be written, or
// that is another output or one of the inputs.
std::string outputProblem(const Options& o, const cellview::FrameAndStateFiles& files,
                          const cellview::OutputFolder& pngs) {
    std::string text = files.problem();
    if (text.empty()) text = pngs.problem();
    if (!text.empty()) return text;
    cellview::FileClaims claims;
    if (o.script == "-") claims.standardInput("the script");
    else claims.input(o.script, "the script");
    cellview::claimDataFiles(claims, o.data);
    if (!o.world.empty()) claims.input(o.world, "--world");
    files.claim(claims);
    if (!o.png.empty()) claims.output(o.png, "--png");
    return claims.clash();
}

// The outputs, made only once the engine has started, so that a run that
// cannot start leaves none behind.
bool openOutputs(cellview::FrameAndStateFiles& files, cellview::OutputFolder& pngs, std::string& error) {
    if (!files.open(error)) return false;
    if (pngs.open(error)) return true;
    files.undo();
    return false;
}

// The world file, read and checked before anything else is; nothing loaded
// when none is named. False after the one line that says why it cannot be used.
bool loadWorld(const Options& o, cellview::LoadedWorld& loaded) {
    if (o.world.empty()) return true;
    loaded = cellview::loadWorldFile(o.world);
    if (loaded.world) return true;
    cellview::reportWorldProblem(loaded, "cellview-replay");
    return false;
}

// A recording names the world it ran on (none: the generated world);
// another one replays other frames. A hand-written script names nothing.
void warnOfOtherWorld(const std::string& script, const Options& o, const cellview::LoadedWorld& loaded) {
    if (cellview::recordedDataDigests(script).empty()) return;
    std::optional<cellview::WorldDigest> now;
    if (loaded.world) now = cellview::digestWorldText(o.world, loaded.text);
    if (auto warning = cellview::worldWarning(cellview::recordedWorldDigest(script), now))
        std::fprintf(stderr, "cellview-replay: warning: %s\n", warning->c_str());
}

// The run itself, once the command line and the script are known good.
int run(const Options& o, cellview::ReplayScript script, cellview::FrameAndStateFiles& files,
        cellview::OutputFolder& pngs, std::shared_ptr<const cellview::WorldFile> world) {
    cellview::HeadlessRig::Settings settings;
    settings.options.world = std::move(world);
    settings.xmsKiB = o.xmsKiB;
    settings.mouse = !o.noMouse;
    settings.options.dataFolder = o.data;
    cellview::HeadlessRig rig(std::move(script), settings);

    int64_t presented = 0;
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable& colours) {
        files.writeFrame(screen.data(), screen.size());
        if (!pngs.writes()) return;
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(presented++));
        cellview::writeScreenPng(pngs, name, screen.data(), colours.data());
    });

    cellview::Engine& engine = *rig.engine;
    if (!engine.start()) return engine.exitStatus();
    std::string error;
    if (!openOutputs(files, pngs, error)) {
        std::fprintf(stderr, "cellview-replay: %s\n", error.c_str());
        return kUsageError;
    }
    // A write that fails ends the run there: what it was asked to write
    // cannot be had.
    std::string failure;
    for (int64_t frame = 0; failure.empty(); ++frame) {
        const bool running = engine.runFrame();
        if (files.writesState()) files.writeStateLine(cellview::stateLine(engine.state(), frame));
        failure = !files.failure().empty() ? files.failure() : pngs.failure();
        if (!running) break;
    }
    // Everything written and on the disk before anything takes an old
    // file's place.
    if (failure.empty() && !files.finishWriting()) failure = files.failure();
    if (failure.empty()) {
        files.keep();
        if (pngs.keep()) return engine.exitStatus();
        failure = pngs.failure();
    }
    files.undo();
    pngs.discard();
    std::fprintf(stderr, "cellview-replay: %s\n", failure.c_str());
    return cellview::kWriteFailed;
}

int replay(int argc, char** argv) {
    Options o;
    CLI::App app{"Runs the view engine headless from a replay script."};
    app.add_option("SCRIPT", o.script, "script file; - or absent: standard input")
        ->check(cellview::kNonEmptyName);
    app.add_option("--data", o.data, "folder holding block.gfx, NORM.PAL and data.gfx");
    app.add_option("--frames", o.frames, "append every presented frame to FILE as 64000 raw bytes")
        ->check(cellview::kNonEmptyName);
    app.add_option("--png", o.png, "write every presented frame as DIR/frame_NNNNN.png")
        ->check(cellview::kNonEmptyName);
    app.add_option("--state", o.state, "write one JSON state line per frame to FILE")
        ->check(cellview::kNonEmptyName);
    app.add_option("--xms-kib", o.xmsKiB, "largest free extended-memory block in KiB; 0: no driver")
        ->check(CLI::Range(0u, 4194304u));
    app.add_flag("--no-mouse", o.noMouse, "run without a mouse driver");
    app.add_option("--world", o.world, "run on the world file FILE instead of the generated world")
        ->type_name("FILE");
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-replay")) return *status;
    cellview::LoadedWorld world;
    if (!loadWorld(o, world)) return world.status;

    const char* scriptName = o.script == "-" ? "<stdin>" : o.script.c_str();
    std::string text;
    std::string why;
    if (!readScript(o.script, text, why)) {
        std::fprintf(stderr, "cellview-replay: cannot read script %s (%s)\n", scriptName, why.c_str());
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
    warnOfOtherWorld(text, o, world);

    cellview::FrameAndStateFiles files(o.frames, o.state);
    cellview::OutputFolder pngs(o.png);
    if (const std::string problem = outputProblem(o, files, pngs); !problem.empty()) {
        std::fprintf(stderr, "cellview-replay: %s\n", problem.c_str());
        return kUsageError;
    }

    return run(o, std::move(script), files, pngs, world.world);
}

}  // namespace

int main(int argc, char** argv) {
    return cellview::guardedMain("cellview-replay", [&] { return replay(argc, argv); });
}
