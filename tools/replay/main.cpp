// cellview-replay: runs the engine's start-up and frame loop headless from a
// script, writing the presented frames and the state after every frame.
//
// Exit status: the engine's own; 64 for a bad command line, a bad script
// line or an output it may not write; 74 when an output could not be
// written (the run stops there and its outputs are as before it).
#include <cstdio>
#include <string>
#include <tuple>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/output_files.h"
#include "common/png_encode.h"
#include "common/png_io.h"
#include "common/program_guard.h"
#include "common/replay_run.h"
#include "host/headless/headless_backend.h"
#include "host/common/session_header.h"
#include "host/common/state_files.h"
#include "session_export.h"
#include "host/common/world_loading.h"
#include "platform/files/output_folder.h"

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
    cellview::ExportSettings exports;
    std::string from;
    std::string to;
    std::string world;
    std::string loadState;
};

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
    if (!o.loadState.empty()) claims.input(o.loadState, "--load-state");
    if (!o.exports.gif.empty()) claims.output(o.exports.gif, "--gif");
    if (!o.exports.video.empty()) claims.output(o.exports.video, "--video");
    return claims.clash();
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
        cellview::OutputFolder& pngs, cellview::SessionExport& exports,
        std::shared_ptr<const cellview::WorldFile> world, const std::optional<cellview::StateFile>& state) {
    cellview::HeadlessRig::Settings settings;
    settings.options.world = std::move(world);
    settings.xmsKiB = o.xmsKiB;
    settings.mouse = !o.noMouse;
    settings.options.dataFolder = o.data;
    cellview::HeadlessRig rig(std::move(script), settings);

    int64_t presented = 0;
    cellview::PngEncoder png;
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable& colours) {
        files.writeFrame(screen.data(), screen.size());
        if (pngs.writes()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(presented));
            cellview::writeScreenPng(pngs, name, screen.data(), colours.data(), png);
        }
        exports.frame(static_cast<uint64_t>(presented), screen, colours);
        ++presented;
    });
    // With only exports asked for, the frames after the last one exported change nothing.
    const bool exportsOnly = o.frames.empty() && o.png.empty() && o.state.empty();

    cellview::ReplaySteps steps;
    // A session that started from a saved state replays from it.
    steps.started = [&]() -> std::optional<int> {
        if (!state) return std::nullopt;
        const auto status = rig.engine->restoreSnapshot(state->bytes);
        if (status == cellview::SnapshotStatus::Restored) return std::nullopt;
        std::fprintf(stderr, "cellview-replay: %s\n", cellview::stateRefusal(state->path, status).c_str());
        return cellview::kStateRefusedStatus;
    };
    steps.folder = &pngs;
    steps.enough = [&](uint64_t frames) { return exportsOnly && frames >= exports.endFrame(); };
    const cellview::ReplayEnd end = cellview::runReplay(rig, files, "cellview-replay", steps);
    if (end.cutShort) return end.status;
    // The exports are made from the whole run once it is written: one that
    // fails costs only itself.
    std::string exportErrors;
    if (exports.finish(exportErrors)) return end.status;
    std::fprintf(stderr, "cellview-replay: %s", exportErrors.c_str());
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
    app.add_option("--gif", o.exports.gif, "write the run as an animated GIF");
    app.add_option("--video", o.exports.video, "write the run as a video (.mp4, .mkv or .webm)");
    app.add_option("--from", o.from, "export from this frame, or time (12.5s, 1:30)");
    app.add_option("--to", o.to, "export up to this frame, or time, not included");
    app.add_option("--scale", o.exports.scale, "repeat every pixel N times across and down in the exports")
        ->check(CLI::Range(1, 8));
    app.add_option("--load-state", o.loadState,
                   "start from the saved state FILE, as the recording's session did (its header names it)")
        ->type_name("FILE");
    app.add_option("--world", o.world, "run on the world file FILE instead of the generated world")
        ->type_name("FILE");
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-replay")) return *status;
    cellview::LoadedWorld world;
    if (!loadWorld(o, world)) return world.status;

    const char* scriptName = o.script == "-" ? "<stdin>" : o.script.c_str();
    std::string text;
    cellview::ReplayScript script;
    if (!cellview::readReplayScript(o.script, "cellview-replay", text, script)) return kUsageError;
    // A recorded session names its data files; other ones replay other frames.
    for (const std::string& warning : cellview::dataFileWarnings(cellview::recordedDataDigests(text), o.data))
        std::fprintf(stderr, "cellview-replay: warning: %s\n", warning.c_str());
    warnOfOtherWorld(text, o, world);

    std::optional<cellview::StateFile> state;
    if (!o.loadState.empty()) {
        std::string error;
        state = cellview::readStateFile(o.loadState, error);
        if (!state) {
            std::fprintf(stderr, "cellview-replay: %s\n", error.c_str());
            return kUsageError;
        }
    }
    // A recording must get the state it names, and none if it names none;
    // a hand-written script may start from any.
    const bool recording = !cellview::recordedDataDigests(text).empty();
    if (const std::string mismatch =
            recording ? cellview::stateMismatch(scriptName, cellview::recordedStateDigest(text), state ? &*state : nullptr)
                      : std::string();
        !mismatch.empty()) {
        std::fprintf(stderr, "cellview-replay: %s\n", mismatch.c_str());
        return cellview::kStateRefusedStatus;
    }

    for (const auto& [name, given, position] :
         {std::tuple{"--from", &o.from, &o.exports.from}, std::tuple{"--to", &o.to, &o.exports.to}}) {
        if (given->empty()) continue;
        *position = cellview::parseRecordingPosition(*given);
        if (!*position) {
            std::fprintf(stderr, "cellview-replay: %s must be a frame or a time such as 12.5s or 1:30: %s\n", name,
                         given->c_str());
            return kUsageError;
        }
    }
    o.exports.progress = o.exports.any() && cellview::ProgressLine::wanted(stderr);
    const cellview::RecordingTimeline timeline(script);
    cellview::SessionExport exports(o.exports, timeline);

    cellview::FrameAndStateFiles files(o.frames, o.state);
    cellview::OutputFolder pngs(o.png);
    std::string problem = outputProblem(o, files, pngs);
    if (problem.empty() && o.exports.any()) problem = exports.problem();
    if (!problem.empty()) {
        std::fprintf(stderr, "cellview-replay: %s\n", problem.c_str());
        return kUsageError;
    }

    return run(o, std::move(script), files, pngs, exports, world.world, state);
}

}  // namespace

int main(int argc, char** argv) {
    return cellview::guardedMain("cellview-replay", [&] { return replay(argc, argv); });
}
