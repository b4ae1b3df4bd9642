// cellview-replay: runs the engine's start-up and frame loop headless from a
// script, writing the presented frames and the state after every frame.
#include <cstdio>
#include <string>
#include <tuple>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/output_files.h"
#include "common/png_encode.h"
#include "common/png_io.h"
#include "common/replay_run.h"
#include "host/headless/headless_backend.h"
#include "host/common/session_header.h"
#include "host/common/state_files.h"
#include "session_export.h"
#include "host/common/world_loading.h"

namespace {

using cellview::kUsageError;
// A file that could not be written, in the usual numbering of such statuses.
constexpr int kOutputFailed = 74;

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

// "cannot write PATH (why)" for the first output that cannot be written.
std::string outputProblem(const Options& o, const cellview::FrameAndStateFiles& files) {
    std::string text = files.problem();
    if (text.empty() && !o.png.empty()) {
        const std::string why = cellview::outputFolderProblem(o.png);
        if (!why.empty()) text = "cannot write " + o.png + " (" + why + ")";
    }
    return text;
}

// The png folder, made only once the engine has started, so that a run
// that cannot start leaves none behind.
bool makePngFolder(const Options& o, std::string& error) {
    if (o.png.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(o.png, ec);
    if (ec) error = "cannot write " + o.png + " (" + ec.message() + ")";
    return !ec;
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
        cellview::SessionExport& exports, std::shared_ptr<const cellview::WorldFile> world,
        const std::optional<cellview::StateFile>& state) {
    cellview::HeadlessRig::Settings settings;
    settings.options.world = std::move(world);
    settings.xmsKiB = o.xmsKiB;
    settings.mouse = !o.noMouse;
    settings.options.dataFolder = o.data;
    cellview::HeadlessRig rig(std::move(script), settings);

    bool pngFailed = false;
    int64_t presented = 0;
    cellview::PngEncoder png;
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable& colours) {
        files.writeFrame(screen.data(), screen.size());
        if (!o.png.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%05lld.png", static_cast<long long>(presented));
            std::string error;
            if (!png.writeRgbFromIndices(std::filesystem::path(o.png) / name, 320, 200, screen.data(),
                                         cellview::widenColourTable(colours.data()).data(), error)) {
                std::fprintf(stderr, "cellview-replay: %s\n", error.c_str());
                pngFailed = true;
            }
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
    steps.openMore = [&](std::string& error) { return makePngFolder(o, error); };
    steps.enough = [&](uint64_t frames) { return exportsOnly && frames >= exports.endFrame(); };
    const cellview::ReplayEnd end = cellview::runReplay(rig, files, "cellview-replay", steps);
    if (end.writingFailed || pngFailed) std::fprintf(stderr, "cellview-replay: writing the output failed\n");
    if (end.cutShort) return end.status;
    std::string errors;
    if (!exports.finish(errors)) {
        std::fprintf(stderr, "cellview-replay: %s", errors.c_str());
        return kOutputFailed;
    }
    return end.status;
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
            recording ? cellview::stateMismatch(o.script == "-" ? "<stdin>" : o.script.c_str(), cellview::recordedStateDigest(text), state ? &*state : nullptr)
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
    std::string problem = outputProblem(o, files);
    if (problem.empty() && o.exports.any()) problem = exports.problem();
    if (!problem.empty()) {
        std::fprintf(stderr, "cellview-replay: %s\n", problem.c_str());
        return kUsageError;
    }

    return run(o, std::move(script), files, exports, world.world, state);
}
