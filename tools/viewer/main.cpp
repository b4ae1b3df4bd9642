// cellview: the desktop viewer. Reads block.gfx, NORM.PAL and data.gfx (from
// the current folder unless told otherwise) and runs the view in a window
// until Escape or until the window is closed. Options add recording,
// scaling, mouse speed, frame pacing and outputs for tests; without them the
// run is the engine's own.
//
// Exit status: the engine's own (0 after Escape or closing the window, 1 for
// "Not enough XMS..", the run-time error number when a data file fails); with
// one line on standard error, 64 for a bad command line or an output,
// recording or state file it may not write or open, 65 for a world file or a
// state file that cannot be used (or a state that is not the one --play's
// recording starts from), 69 when no window can be opened, 74 when an output
// could not be written (the outputs are then as before the run), 75 when the
// display went away or the terminal hung up (the outputs written, as after a
// close).
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>

#include "common/exit_statuses.h"
#include "common/program_guard.h"
#include "driver/engine.h"
#include "driver/state_report.h"
#include "host/desktop/sdl_host.h"
#include "host/common/source_switch.h"
#include "host/common/state_files.h"
#include "host/common/world_loading.h"
#include "platform/backends/standard_output_console.h"
#include "platform/backends/steady_clock_ticks.h"
#include "platform/host_xms_driver.h"
#include "platform/files/os_files.h"
#include "platform/ipx_probe.h"
#include "run_outputs.h"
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

// The display went away mid-run, or the terminal hung up: the session was
// cut off from outside, and ended with its outputs written. A temporary
// failure, in the same numbering: the run is worth trying again.
constexpr int kCutOffStatus = 75;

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
    RunOutputs outputs(o);
    std::string error = outputs.problem();
    if (!error.empty()) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kUsageError;
    }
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
    if (!outputs.startRecording(world, state ? &*state : nullptr, error)) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kUsageError;
    }
    HostXmsDriver xms(o.xmsKiB);
    NoIpxDriver ipx;
    SteadyClockTicks steadyClock;
    StandardOutputConsole console;
    std::unique_ptr<RecordingTicks> recordingClock;
    TickSource* liveClock = &steadyClock;
    if (outputs.recorder()) {
        recordingClock = std::make_unique<RecordingTicks>(steadyClock, *outputs.recorder());
        liveClock = recordingClock.get();
    }
    host->input().endWhen([] { return os::hangUpNoted(); });
    host->input().sampler().setBindings(o.keys);
    host->input().sampler().setPadSettings(o.pad);
    SettingsKeeper settings(o.settingsPath, o.settingsText);
    ScreenshotNamer namer(".");
    // A screenshot that fails ends nothing, but the run's status says so.
    bool screenshotFailed = false;
    const auto screenshot = [&](const VideoMemory& screen, const ColourTable& colours) {
        if (!saveScreenshot(namer, screen, colours)) screenshotFailed = true;
    };
    host->input().onScreenshot(screenshot);
    SaveStates states(".", outputs.recorder() != nullptr);
    host->input().onKeyPressed([&states](uint16_t usage) { states.keyPressed(usage); });
    const auto writeFrames = [&outputs](const VideoMemory& screen, const ColourTable&) {
        outputs.files().writeFrame(screen.data(), screen.size());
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
                host->input().recordInto(nullptr);
                if (!outputs.close(error)) {
                    std::fprintf(stderr, "cellview: %s\n", error.c_str());
                    return kWriteFailed;
                }
                return kStateRefusedStatus;
            }
        }
        filesOpened = outputs.files().open(error);
        if (!filesOpened) std::fprintf(stderr, "cellview: %s\n", error.c_str());
        int64_t frame = 0;
        bool live = !watch;
        if (watch && filesOpened) {
            const auto outcome = watch->run(*engine, *host, screenshot, states, [&](uint64_t shown) {
                const VideoMemory& screen = host->display().lastPresented();
                outputs.files().writeFrame(screen.data(), screen.size());
                if (outputs.files().writesState())
                    outputs.files().writeStateLine(stateLine(engine->state(), static_cast<int64_t>(shown)));
            });
            // A recording made while watching holds the frames watched, and
            // then what the player did.
            if (outputs.recorder()) watch->copyWatchedFrames(*outputs.recorder());
            if (outcome == RecordingWatch::Outcome::TakeOver || outcome == RecordingWatch::Outcome::LoadState) {
                frame = static_cast<int64_t>(watch->framesRun());
                sources.switchTo(*liveClock, host->input());
                host->input().takeMouse();
                live = true;
                if (outcome == RecordingWatch::Outcome::LoadState) states.load(*engine);
            }
        }
        if (live) {
            host->input().recordInto(outputs.recorder());
            host->display().onFramePresented(writeFrames);
        }
        // A write that fails ends the run: what it was asked to write cannot
        // be had.
        for (; live && filesOpened && outputs.failure().empty(); ++frame) {
            const bool running = engine->runFrame();
            if (outputs.files().writesState()) outputs.files().writeStateLine(stateLine(engine->state(), frame));
            if (host->display().shown()) settings.frameShown(host->display().place(), SDL_GetTicks());
            if (!running) break;
            states.actOn(*engine);
        }
    }
    settings.finish();
    int status = engine->exitStatus();
    // The engine goes first: its clock and input report to the recorder.
    host->input().watch(nullptr);
    engine.reset();
    host->input().recordInto(nullptr);
    if (!filesOpened) {
        outputs.discard();
        return kUsageError;
    }
    if (!outputs.close(error)) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kWriteFailed;
    }
    if (host->displayLost() || os::hangUpNoted()) {
        std::fprintf(stderr, "cellview: %s; the session ended there\n",
                     host->displayLost() ? "the display went away" : "the terminal hung up");
        status = kCutOffStatus;
    }
    return screenshotFailed && status == 0 ? kWriteFailed : status;
}

}  // namespace

int main(int argc, char** argv) {
    // The session ends itself on a hang-up, with its outputs written; SDL
    // turns interrupt and termination into a close of the window.
    os::noteHangUp();
    return guardedMain(
        "cellview",
        [&] {
            ViewerOptions options;
            const int status = parseViewerOptions(argc, argv, options);
            if (status >= 0) return status;
            LoadedWorld world;
            if (!loadWorld(options, world)) return world.status;
            return run(options, world);
        },
        EndSignals::LeftToTheProgram);
}
