// cellview: the desktop viewer. Reads block.gfx, NORM.PAL and data.gfx (from
// the current folder unless told otherwise) and runs the view in a window
// until Escape or until the window is closed. Options add recording,
// scaling, mouse speed, frame pacing and outputs for tests; without them the
// run is the engine's own.
//
// Exit status: the engine's own (0 after Escape or closing the window, 1 for
// "Not enough XMS..", the run-time error number when a data file fails), 64
// for a bad command line or an output, recording or state file that cannot be
// opened, 65 with one line for a world file or a state file that cannot be
// used (or a state that is not the one --play's recording starts from), or
// 69 with one line on standard error when no window can be opened.
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>

#include "common/output_files.h"
#include "driver/engine.h"
#include "driver/state_report.h"
#include "host/desktop/sdl_host.h"
#include "host/common/session_header.h"
#include "host/common/session_recorder.h"
#include "host/common/source_switch.h"
#include "host/common/state_files.h"
#include "host/common/world_loading.h"
#include "platform/backends/standard_output_console.h"
#include "platform/backends/steady_clock_ticks.h"
#include "platform/host_xms_driver.h"
#include "platform/ipx_probe.h"
#include "save_states.h"
#include "screenshot.h"
#include "settings_keeper.h"
#include "watching.h"
#include "viewer_options.h"

namespace {

using namespace cellview;

// Service unavailable, in the usual numbering of such statuses; it stays
// clear of the run-time error numbers (2..5, 100, 203) and of 1.
constexpr int kNoDisplayStatus = 69;

// The files a run writes besides the screen.
struct RunOutputs {
    explicit RunOutputs(const ViewerOptions& o) : files(o.frames, o.state) {}

    std::unique_ptr<SessionRecorder> recorder;
    FrameAndStateFiles files;

    // Checks the files and starts the recording, which a run that cannot
    // start still leaves: replayed, it ends the same way. The frames and
    // the state are made only once the engine has started.
    bool prepare(const ViewerOptions& o, const LoadedWorld& world, const std::optional<StateFile>& state,
                 std::string& error) {
        error = files.problem();
        if (!error.empty()) return false;
        if (!o.record.empty()) {
            RecordingHeader header{CELLVIEW_VERSION, digestDataFiles(o.data), o.xmsKiB};
            if (world.world) header.world = digestWorldText(o.world, world.text);
            if (state) header.stateSha256 = state->sha256;
            recorder = SessionRecorder::create(o.record, formatRecordingHeader(header), error);
            if (!recorder) return false;
        }
        return true;
    }

    // Closes everything; false when something could not be written.
    bool close() {
        std::string error;
        bool recorded = true;
        if (recorder && !recorder->finish(error)) {
            std::fprintf(stderr, "cellview: %s\n", error.c_str());
            recorded = false;
        }
        recorder.reset();
        return files.close() && recorded;
    }
};

// The world file, read and checked before a window opens; false after the
// one line that says why it cannot be used.
bool loadWorld(const ViewerOptions& o, LoadedWorld& loaded) {
    if (o.world.empty()) return true;
    loaded = loadWorldFile(o.world);
    if (loaded.world) return true;
    cellview::reportWorldProblem(loaded, "cellview");
    return false;
}

EngineOptions engineOptionsFor(const ViewerOptions& o, const LoadedWorld& world) {
    EngineOptions options;
    options.dataFolder = o.data;
    options.world = world.world;
    return options;
}

int run(const ViewerOptions& o, const LoadedWorld& world) {
    std::string error;
    const EngineOptions engineOptions = engineOptionsFor(o, world);
    std::optional<StateFile> state;
    if (!o.loadState.empty()) {
        state = readStateFile(o.loadState, error);
        if (!state) {
            std::fprintf(stderr, "cellview: %s\n", error.c_str());
            return kUsageError;
        }
    }
    std::unique_ptr<RecordingWatch> watch;
    if (!o.play.empty()) {
        int status = kUsageError;
        watch = RecordingWatch::open(o.play, engineOptions, o.xmsKiB, state ? &*state : nullptr, error, status);
        if (!watch) {
            std::fprintf(stderr, "cellview: %s\n", error.c_str());
            return status;
        }
    }
    auto host = SdlHost::open(o.display, o.mouseSensitivityPerMille, error);
    if (!host) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kNoDisplayStatus;
    }
    RunOutputs outputs(o);
    if (!outputs.prepare(o, world, state, error)) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kUsageError;
    }
    HostXmsDriver xms(o.xmsKiB);
    NoIpxDriver ipx;
    SteadyClockTicks steadyClock;
    StandardOutputConsole console;
    std::unique_ptr<RecordingTicks> recordingClock;
    TickSource* liveClock = &steadyClock;
    if (outputs.recorder) {
        recordingClock = std::make_unique<RecordingTicks>(steadyClock, *outputs.recorder);
        liveClock = recordingClock.get();
    }
    host->input().sampler().setBindings(o.keys);
    host->input().sampler().setPadSettings(o.pad);
    SettingsKeeper settings(o.settingsPath, o.settingsText);
    ScreenshotNamer namer(".");
    const auto screenshot = [&namer](const VideoMemory& screen, const ColourTable& colours) {
        saveScreenshot(namer, screen, colours);
    };
    host->input().onScreenshot(screenshot);
    SaveStates states(".", outputs.recorder != nullptr);
    host->input().onKeyPressed([&states](uint16_t usage) { states.keyPressed(usage); });
    const auto writeFrames = [&outputs](const VideoMemory& screen, const ColourTable&) {
        outputs.files.writeFrame(screen.data(), screen.size());
    };

    // Watching, the recording is the engine's clock and input until the
    // player takes over.
    ScriptedInput* feed = watch ? &watch->feed(host->mouse()) : nullptr;
    SourceSwitch sources = feed ? SourceSwitch(*feed, *feed) : SourceSwitch(*liveClock, host->input());
    auto engine = std::make_unique<Engine>(
        EngineBackends{xms, sources, host->mouse(), host->display(), console, ipx, sources}, engineOptions);
    host->input().watch(engine.get());
    bool filesOpened = true;
    if (engine->start()) {
        if (state) {
            if (const auto status = engine->restoreSnapshot(state->bytes); status != SnapshotStatus::Restored) {
                std::fprintf(stderr, "cellview: %s\n", stateRefusal(state->path, status).c_str());
                engine.reset();
                outputs.close();
                return kStateRefusedStatus;
            }
        }
        filesOpened = outputs.files.open(error);
        if (!filesOpened) std::fprintf(stderr, "cellview: %s\n", error.c_str());
        int64_t frame = 0;
        bool live = !watch;
        if (watch && filesOpened) {
            const auto outcome = watch->run(*engine, *host, screenshot, states, [&](uint64_t shown) {
                const VideoMemory& screen = host->display().lastPresented();
                outputs.files.writeFrame(screen.data(), screen.size());
                if (outputs.files.writesState())
                    outputs.files.writeStateLine(stateLine(engine->state(), static_cast<int64_t>(shown)));
            });
            // A recording made while watching holds the frames watched, and
            // then what the player did.
            if (outputs.recorder) watch->copyWatchedFrames(*outputs.recorder);
            if (outcome == RecordingWatch::Outcome::TakeOver || outcome == RecordingWatch::Outcome::LoadState) {
                frame = static_cast<int64_t>(watch->framesRun());
                sources.switchTo(*liveClock, host->input());
                host->input().takeMouse();
                live = true;
                if (outcome == RecordingWatch::Outcome::LoadState) states.load(*engine);
            }
        }
        if (live) {
            host->input().recordInto(outputs.recorder.get());
            host->display().onFramePresented(writeFrames);
        }
        for (; live && filesOpened; ++frame) {
            const bool running = engine->runFrame();
            if (outputs.files.writesState()) outputs.files.writeStateLine(stateLine(engine->state(), frame));
            if (host->display().shown()) settings.frameShown(host->display().place(), SDL_GetTicks());
            if (!running) break;
            states.actOn(*engine);
        }
    }
    settings.finish();
    const int status = filesOpened ? engine->exitStatus() : kUsageError;
    // The engine goes first: its clock and input report to the recorder.
    host->input().watch(nullptr);
    engine.reset();
    host->input().recordInto(nullptr);
    if (!outputs.close()) std::fprintf(stderr, "cellview: writing the output failed\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    ViewerOptions options;
    const int status = parseViewerOptions(argc, argv, options);
    if (status >= 0) return status;
    LoadedWorld world;
    if (!loadWorld(options, world)) return world.status;
    return run(options, world);
}
