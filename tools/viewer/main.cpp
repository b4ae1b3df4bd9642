// cellview: the desktop viewer. Reads block.gfx, NORM.PAL and data.gfx (from
// the current folder unless told otherwise) and runs the view in a window
// until Escape or until the window is closed. Options add recording,
// scaling, mouse speed, frame pacing and outputs for tests; without them the
// run is the engine's own.
//
// Exit status: the engine's own (0 after Escape or closing the window, 1 for
// "Not enough XMS..", the run-time error number when a data file fails); with
// one line on standard error, 64 for a bad command line or an output it may
// not write, 65 ("FILE:LINE: what is wrong") for a world file that cannot be
// used, 69 when no window can be opened, 74 when an output could not be
// written (the outputs are then as before the run), 75 when the display went
// away or the terminal hung up (the outputs written, as after a close).
#include <cstdio>
#include <memory>
#include <string>

#include <SDL.h>

#include "common/exit_statuses.h"
#include "common/program_guard.h"
#include "driver/engine.h"
#include "driver/state_report.h"
#include "host/desktop/sdl_host.h"
#include "host/common/world_loading.h"
#include "platform/files/os_files.h"
#include "platform/backends/standard_output_console.h"
#include "platform/backends/steady_clock_ticks.h"
#include "platform/host_xms_driver.h"
#include "platform/ipx_probe.h"
#include "run_outputs.h"
#include "screenshot.h"
#include "settings_keeper.h"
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

int run(const ViewerOptions& o, const LoadedWorld& world) {
    RunOutputs outputs(o);
    std::string error = outputs.problem();
    if (!error.empty()) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kUsageError;
    }
    auto host = SdlHost::open(o.display, o.mouseSensitivityPerMille, error);
    if (!host) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kNoDisplayStatus;
    }
    if (!outputs.startRecording(world, error)) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kUsageError;
    }
    HostXmsDriver xms(o.xmsKiB);
    NoIpxDriver ipx;
    SteadyClockTicks steadyClock;
    StandardOutputConsole console;
    std::unique_ptr<RecordingTicks> recordingClock;
    TickSource* clock = &steadyClock;
    if (outputs.recorder()) {
        recordingClock = std::make_unique<RecordingTicks>(steadyClock, *outputs.recorder());
        clock = recordingClock.get();
    }
    host->input().recordInto(outputs.recorder());
    host->input().endWhen([] { return os::hangUpNoted(); });
    host->input().sampler().setBindings(o.keys);
    host->input().sampler().setPadSettings(o.pad);
    SettingsKeeper settings(o.settingsPath, o.settingsText);
    ScreenshotNamer namer(".");
    // A screenshot that fails ends nothing, but the run's status says so.
    bool screenshotFailed = false;
    host->input().onScreenshot([&](const VideoMemory& screen, const ColourTable& colours) {
        if (!saveScreenshot(namer, screen, colours)) screenshotFailed = true;
    });
    host->display().onFramePresented([&outputs](const VideoMemory& screen, const ColourTable&) {
        outputs.files().writeFrame(screen.data(), screen.size());
    });

    EngineOptions engineOptions;
    engineOptions.dataFolder = o.data;
    engineOptions.world = world.world;
    auto engine = std::make_unique<Engine>(
        EngineBackends{xms, *clock, host->mouse(), host->display(), console, ipx, host->input()}, engineOptions);
    host->input().watch(engine.get());
    bool filesOpened = true;
    if (engine->start()) {
        filesOpened = outputs.files().open(error);
        if (!filesOpened) std::fprintf(stderr, "cellview: %s\n", error.c_str());
        // A write that fails ends the run: what it was asked to write cannot
        // be had.
        for (int64_t frame = 0; filesOpened && outputs.failure().empty(); ++frame) {
            const bool running = engine->runFrame();
            if (outputs.files().writesState()) outputs.files().writeStateLine(stateLine(engine->state(), frame));
            if (host->display().shown()) settings.frameShown(host->display().place(), SDL_GetTicks());
            if (!running) break;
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
