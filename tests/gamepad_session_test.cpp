// A live desktop session played on a virtual game controller, under a
// virtual X server: the pad walks, turns, points, clicks, switches relief and
// ends the run with a long press on Start, and the session's recording
// replays in cellview-replay to the same frames and the same state. Skipped
// without Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "driver/engine.h"
#include "driver/state_report.h"
#include "host/common/replay_script.h"
#include "host/common/session_header.h"
#include "host/common/session_recorder.h"
#include "host/desktop/sdl_host.h"
#include "platform/backends/standard_output_console.h"
#include "platform/backends/steady_clock_ticks.h"
#include "platform/host_xms_driver.h"
#include "platform/ipx_probe.h"
#include "support/test_support.h"
#include "support/virtual_display.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;
using testing::VirtualDisplay;

// What the pad does, one step after the other: each holds its sticks and
// buttons for at least `ms` and at least one frame, so a slow machine
// stretches the session but never skips a step.
struct PadStep {
    // Only the controls that differ from rest are listed; setPad() puts the others back.
    std::vector<std::pair<SDL_GameControllerAxis, int16_t>> axes;
    std::vector<SDL_GameControllerButton> buttons;
    int ms = 50;
};

// Lets go of everything for the default 50 ms, so that one action is over before the next begins.
const PadStep kRest{};
// The order matters: the short bump on Start must come before the long press, since the run is
// over after that. The last entry needs no duration, because the loop never steps past it and
// holds it until the engine ends the run.
const PadStep kPlay[] = {
    {{}, {}, 100},
    {{{SDL_CONTROLLER_AXIS_LEFTY, -32767}}, {}, 600},                                      // walk forward
    kRest,
    {{{SDL_CONTROLLER_AXIS_RIGHTX, 32767}, {SDL_CONTROLLER_AXIS_RIGHTY, 20000}}, {}, 300},  // the pointer right and down
    kRest,
    {{}, {SDL_CONTROLLER_BUTTON_A}},  // click
    kRest,
    {{}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, 300},  // turn left
    kRest,
    {{}, {SDL_CONTROLLER_BUTTON_Y}},  // relief off
    kRest,
    {{{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}}, {}},  // the right button, and
    {{{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}, {SDL_CONTROLLER_AXIS_RIGHTX, -30000}}, {}, 150},  // the stick turns
    {{{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767}}, {}},
    kRest,
    {{}, {SDL_CONTROLLER_BUTTON_START}},  // a bump on Start: nothing
    {{}, {}, 100},
    {{}, {SDL_CONTROLLER_BUTTON_START}, 0},  // held: the run ends
};

// Writes every axis and button each time, so whatever the previous step held is released without a
// separate call. SDL passes the values on at its next joystick update, so this has to run before
// the frame that should see them.
void setPad(SDL_Joystick* pad, const PadStep& step) {
    std::vector<int16_t> axes(SDL_CONTROLLER_AXIS_MAX, 0);
    std::vector<uint8_t> buttons(SDL_CONTROLLER_BUTTON_MAX, 0);
    // Triggers rest at their low end.
    axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = -32768;
    // Applied after the rest values, so a step that names a trigger overrides its -32768.
    for (const auto& [axis, value] : step.axes) axes[static_cast<size_t>(axis)] = value;
    for (const auto button : step.buttons) buttons[static_cast<size_t>(button)] = 1;
    for (size_t a = 0; a < axes.size(); ++a) SDL_JoystickSetVirtualAxis(pad, static_cast<int>(a), axes[a]);
    for (size_t b = 0; b < buttons.size(); ++b) SDL_JoystickSetVirtualButton(pad, static_cast<int>(b), buttons[b]);
}

// Looks at each script line once and ignores its repeat count, as one matching frame is enough.
// The plain function pointer accepts only lambdas without captures.
bool anyFrame(const ReplayScript& script, bool (*test)(const ScriptFrame&)) {
    for (const ScriptLine& line : script.lines)
        if (test(line.frame)) return true;
    return false;
}

TEST(GamepadSession, AVirtualPadPlaysASessionThatReplaysToTheSameFrames) {
    // Declared first so that it is destroyed last, after the host whose window lives on this
    // display.
    VirtualDisplay display;
    if (display.name().empty()) GTEST_SKIP() << "needs Xvfb";
    // SDL reads these variables when it starts up, so they must be set before SdlHost::open().
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // No window manager hands the window the focus; the pad plays on anyway.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);

    ScratchFolder scratch;
    const std::string data = testing::defaultDataFolder().string();
    const std::filesystem::path recording = scratch.path() / "pad.txt";
    std::string error;
    DisplaySettings settings;
    // Presenting does not wait for a screen refresh; the sleep at the end of the loop paces the
    // session.
    settings.vsync = false;
    auto host = SdlHost::open(settings, 1000, error);
    ASSERT_TRUE(host) << error;

    SDL_VirtualJoystickDesc desc{};
    // SDL refuses a description whose version field does not match. The empty braces above leave
    // the optional callbacks null.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    // Attached only after the host is open, because SDL's joystick support must be running first.
    // The result is a device index, which is also needed to detach the pad at the end.
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device));

    // The header records the same free XMS size that the driver below is given, along with a
    // digest of the data files, so that it describes this very run.
    const RecordingHeader header{"test", digestDataFiles(data), HostXmsDriver::kDefaultFreeKiB};
    auto recorder = SessionRecorder::create(recording, formatRecordingHeader(header), error);
    ASSERT_TRUE(recorder) << error;
    HostXmsDriver xms(HostXmsDriver::kDefaultFreeKiB);
    NoIpxDriver ipx;
    SteadyClockTicks steadyClock;
    RecordingTicks clock(steadyClock, *recorder);
    StandardOutputConsole console;
    std::string frames;
    // Appends each whole screen as raw bytes and leaves out the colour table, the same layout that
    // the replay tool's frame file is compared with.
    host->display().onFramePresented([&frames](const VideoMemory& screen, const ColourTable&) {
        frames.append(reinterpret_cast<const char*>(screen.data()), screen.size());
    });
    host->input().recordInto(recorder.get());
    EngineOptions options;
    options.dataFolder = data;
    auto engine = std::make_unique<Engine>(
        EngineBackends{xms, clock, host->mouse(), host->display(), console, ipx, host->input()}, options);
    host->input().watch(engine.get());
    ASSERT_TRUE(engine->start());

    std::string states;
    // The start time is captured once, when the lambda is created, so now() counts milliseconds
    // from here. The steady clock cannot jump backwards.
    const auto now = [start = std::chrono::steady_clock::now()] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    bool ended = false;
    size_t step = 0;
    int stepSinceMs = now();
    int stepFrames = 0;
    // The 60 second limit turns a long press that is never noticed into a failed check instead of
    // a test that hangs.
    for (int64_t frame = 0; !ended && now() < 60000; ++frame) {
        // A step is left only after at least one frame has run with it and its time is up.
        // Advancing before setPad() means the coming frame already sees the new step.
        if (stepFrames > 0 && now() - stepSinceMs >= kPlay[step].ms && step + 1 < std::size(kPlay)) {
            ++step;
            stepSinceMs = now();
            stepFrames = 0;
        }
        setPad(pad, kPlay[step]);
        ended = !engine->runFrame();
        ++stepFrames;
        // The ending frame gets its line too, although runFrame() returned false for it; the
        // replay writes one for it as well.
        states += stateLine(engine->state(), frame) + "\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
    EXPECT_TRUE(ended) << "the long press on Start did not end the run";
    EXPECT_EQ(engine->exitStatus(), 0);
    // The input must stop watching the engine before the engine is destroyed, and let go of the
    // recorder before the file is finished. Only a finished recording is read back below.
    host->input().watch(nullptr);
    engine.reset();
    host->input().recordInto(nullptr);
    ASSERT_TRUE(recorder->finish(error)) << error;
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);

    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(readTextFile(recording), script).has_value());
    // The script holds keys and mouse data, not pad events. The keys are indexed by PC scan code:
    // 17 is W, 16 is Q, 49 is N and 1 is Escape.
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.keys[17] != 0; })) << "no walking";
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.dx > 0 && f.dy > 0 && f.buttons == 0; }))
        << "the pointer did not move";
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.buttons == 1; })) << "no click";
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.keys[16] != 0; })) << "no turn";
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.keys[49] != 0; })) << "relief never off";
    // Button value 2 is the right button alone. Only the step that holds the trigger and pushes
    // the stick left can give this together with a negative dx.
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.dx < 0 && f.buttons == 2; }))
        << "no turning with the right button";
    EXPECT_EQ(script.lines.back().frame.keys[1], 1) << "the last frame does not hold Escape";
    // Exactly one line with Escape, the last one, proves that the short bump on Start pressed
    // nothing.
    EXPECT_EQ(std::count_if(script.lines.begin(), script.lines.end(),
                            [](const ScriptLine& l) { return l.frame.keys[1] != 0; }),
              1)
        << "Escape before the long press";

    const std::string replayFrames = (scratch.path() / "replay.raw").string();
    const std::string replayStates = (scratch.path() / "replay.jsonl").string();
    // Replays in a separate process, with only the recording and the data folder to go by.
    const auto replay = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data + " --frames " +
                                   replayFrames + " --state " + replayStates + " " + recording.string());
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(readTextFile(replayStates), states);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing every raw pixel of the session.
    EXPECT_TRUE(readTextFile(replayFrames) == frames) << "the replay's frames differ from the session's";
}

}  // namespace
}  // namespace cellview
