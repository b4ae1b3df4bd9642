// The browser backend's logic, natively: key names, the carried clock, the
// page's events through to the engine, canvas colours, and that a run's
// replay lines reproduce its frames in the headless engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/scan_codes.h"
#include "host/web/web_keymap.h"
#include "host/web/web_session.h"
#include "host/web/web_watch.h"
#include "support/test_support.h"

namespace cellview {
namespace {

std::vector<uint8_t> bytesOf(const ScanBytes& s) { return {s.begin(), s.end()}; }

TEST(WebKeymap, KeysSendTheirSetOneBytes) {
    struct Case {
        const char* code;
        std::vector<uint8_t> press, release;
    };
    const Case cases[] = {
        {"KeyW", {0x11}, {0x91}},           {"Escape", {0x01}, {0x81}},
        {"KeyN", {0x31}, {0xB1}},           {"F12", {0x58}, {0xD8}},
        {"ArrowUp", {0xE0, 0x48}, {0xE0, 0xC8}},  // extended: the prefix first
        {"Numpad8", {0x48}, {0xC8}},        {"ControlRight", {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"NumpadEnter", {0xE0, 0x1C}, {0xE0, 0x9C}}, {"IntlRo", {0x73}, {0xF3}},
    };
    for (const Case& c : cases) {
        const auto usage = usageForKeyCode(c.code);
        ASSERT_TRUE(usage) << c.code;
        const auto key = setOneKeyForUsage(*usage);
        ASSERT_TRUE(key) << c.code;
        EXPECT_EQ(bytesOf(makeBytes(*key)), c.press) << c.code;
        EXPECT_EQ(bytesOf(releaseBytes(*key)), c.release) << c.code;
    }
    for (const char* unknown : {"Pause", "PrintScreen", "", "keyw", "Fn"}) EXPECT_FALSE(usageForKeyCode(unknown)) << unknown;
}

// The page's clock gives milliseconds with fractions; the tick source counts
// whole ones and carries the rest.
TEST(WebClock, CountsAddUpToTheTimeThatPassed) {
    double now = 5000.25;
    SteadyClockTicks ticks([&] { return static_cast<int64_t>(now * 1e6); });
    ticks.started();
    std::vector<uint32_t> counts;
    for (double t : {5010.85, 5022.25, 5022.95, 5023.3, 5040.0}) {
        now = t;
        counts.push_back(ticks.stoppedAfterMs());
        ticks.started();  // the frame loop restarts at once; the anchor stays
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{10, 12, 0, 1, 16}));
    now = 4000.0;  // a clock that went back counts nothing
    EXPECT_EQ(ticks.stoppedAfterMs(), 0u);
}

// The page's events reach the engine through the input sampler; the rules
// for taps, clicks and motion are the sampler's own and tested there.
TEST(WebInput, EventsArriveAtTheStartOfTheNextFrame) {
    EmulatedMouseDriver mouse;
    mouse.reset();
    WebInput input(mouse);
    KeyboardLayer keyboard;
    keyboard.installKeyboard();

    EXPECT_TRUE(input.keyEvent("KeyW", true));
    EXPECT_TRUE(input.keyEvent("ArrowLeft", true));
    EXPECT_FALSE(input.keyEvent("Pause", true));
    // Shown at 960 x 720 CSS pixels, in 1/64 pixel: 6 pixels across are 4
    // driver units, 18 down are 5.
    input.mouseMotion(3 * 64, 0, 960 * 64, 720 * 64);
    input.mouseMotion(3 * 64, 18 * 64, 960 * 64, 720 * 64);
    input.mouseButtons(1);
    input.mouseButtons(0);  // a click within one frame
    EXPECT_FALSE(keyboard.down(kScanW));
    input.sampleFrameInput(keyboard);
    EXPECT_TRUE(keyboard.down(kScanW) && keyboard.down(kScanQ));
    EXPECT_EQ(input.lastFrame().dx, 4);
    EXPECT_EQ(input.lastFrame().dy, 5);
    EXPECT_EQ(input.lastFrame().buttons, 1);  // held for the frame it happened in
    EXPECT_EQ(mouse.read().x, 324);
    EXPECT_EQ(mouse.read().buttons, 1);

    // Focus lost, then D pressed: W and the arrow go, D stays.
    input.focusLost();
    input.keyEvent("KeyD", true);
    input.sampleFrameInput(keyboard);
    EXPECT_FALSE(keyboard.down(kScanW) || keyboard.down(kScanQ));
    EXPECT_TRUE(keyboard.down(kScanD));
    EXPECT_EQ(input.lastFrame().buttons, 0);
    ScriptFrame line = input.lastFrame();
    line.ms = 17;
    EXPECT_EQ(formatScriptFrame(line), "17 0 0 0 32");

    // A tap quicker than a frame is held for one frame; D, let go in the same
    // frame after being held, goes at once.
    input.keyEvent("Escape", true);
    input.keyEvent("Escape", false);
    input.keyEvent("KeyD", false);
    input.sampleFrameInput(keyboard);
    EXPECT_TRUE(keyboard.down(kScanEscape));
    EXPECT_FALSE(keyboard.down(kScanD));
    input.sampleFrameInput(keyboard);
    EXPECT_FALSE(keyboard.down(kScanEscape) || keyboard.down(kScanD));

    // Buttons held across frames, as the page reports them.
    input.mouseButtons(2);
    input.sampleFrameInput(keyboard);
    input.mouseButtons(3);
    input.sampleFrameInput(keyboard);
    EXPECT_EQ(input.lastFrame().buttons, 3);
    input.mouseButtons(0);
    input.sampleFrameInput(keyboard);
    EXPECT_EQ(input.lastFrame().buttons, 0);
}

TEST(WebDisplay, CanvasColoursWidenSixBitComponents) {
    EXPECT_EQ(widenComponent(0), 0);
    EXPECT_EQ(widenComponent(1), 4);
    EXPECT_EQ(widenComponent(32), 130);
    EXPECT_EQ(widenComponent(63), 255);
    VideoMemory screen{};
    screen[1] = 7;
    ColourTable colours{};
    colours[21] = 63, colours[22] = 32, colours[23] = 1;
    RgbaScreen rgba{};
    toRgba(screen, colours, rgba);
    EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 255, 255, 130, 4, 255}));
}

// A browser run as the page makes one, with a clock that moves by odd
// fractions and keys pressed between frames, ended by Escape; its replay
// lines, given to the headless engine, show exactly the same frames, the
// last one too (its line holds the frame's count, not the one the timer
// gives as the run ends).
TEST(WebSession, ReplayLinesReproduceTheFrames) {
    double nowMs = 0.0;
    WebSession session([&] { return static_cast<int64_t>(nowMs * 1e6); }, testing::defaultDataFolder());
    ASSERT_TRUE(session.start());
    std::vector<VideoMemory> frames;
    std::string script;
    for (int frame = 0; frame <= 40; ++frame) {
        nowMs += 13.7;
        if (frame == 40) session.input().keyEvent("Escape", true);
        if (frame == 3) session.input().keyEvent("KeyW", true);
        if (frame == 20) session.input().keyEvent("KeyQ", true);
        if (frame == 30) session.input().keyEvent("KeyW", false);
        if (frame == 10) session.input().mouseMotion(50 * 64, 20 * 64, 960 * 64, 720 * 64);
        if (frame == 12) session.input().keyEvent("KeyN", true);
        ASSERT_EQ(session.runFrame(), frame < 40);
        frames.push_back(session.display().presented());
        script += session.lastFrameLine() + "\n";
    }
    EXPECT_NE(script.find(" 17"), std::string::npos);
    EXPECT_EQ(session.display().framesPresented(), 41u);
    const int lastCount = std::stoi(session.lastFrameLine());
    EXPECT_TRUE(lastCount == 13 || lastCount == 14) << session.lastFrameLine();

    testing::HeadlessRun replay(script);
    replay.keepFrames = true;
    ASSERT_TRUE(replay.engine().start());
    replay.runToEnd();
    ASSERT_EQ(replay.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(replay.frames[i] == frames[i]) << "frame " << i;
    EXPECT_EQ(replay.engine().state().player.posX, session.engine().state().player.posX);
    EXPECT_EQ(replay.engine().state().player.viewAngle, session.engine().state().player.viewAngle);
}

TEST(WebSession, ShortBackgroundStopsWithTheRunTimeError) {
    testing::ScratchFolder folder;
    const DataFiles& data = testing::defaultData();
    folder.write("block.gfx", data.texturePages);
    folder.write("NORM.PAL", data.palette);
    folder.write("data.gfx", std::vector<uint8_t>(data.background.begin(), data.background.begin() + 64000));
    WebSession session([] { return int64_t{0}; }, folder.path());
    EXPECT_FALSE(session.start());
    EXPECT_FALSE(session.runFrame());
    EXPECT_EQ(session.exitStatus(), 100);
    EXPECT_EQ(session.console().text().rfind("Runtime error 100 at 0001:0034.", 0), 0u) << session.console().text();
}

// A world file the page hands over runs the world; a bad one ends the run at
// its start with the refusal line on the console, before any data file is read.
TEST(WebSession, RunsOnAWorldFileAndRefusesABadOne) {
    const std::filesystem::path gallery = std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / ".." / "worlds" / "gallery.world";
    WebSession good([] { return int64_t{0}; }, testing::defaultDataFolder(), gallery, "gallery.world");
    ASSERT_TRUE(good.start());
    EXPECT_EQ(good.engine().state().player.cellX, 3);
    EXPECT_EQ(good.engine().state().player.cellY, 4);

    testing::ScratchFolder folder;  // no data files: reading them would end otherwise
    folder.write("bad.world", {'c', 'e', 'l', 'l', 'v', 'i', 'e', 'w', '-', 'w', 'o', 'r', 'l', 'd', ' ', '1', '\n'});
    WebSession bad([] { return int64_t{0}; }, folder.path(), folder.path() / "bad.world", "mine.world");
    EXPECT_FALSE(bad.start());
    EXPECT_FALSE(bad.running());
    EXPECT_FALSE(bad.runFrame());
    EXPECT_EQ(bad.exitStatus(), kWorldRefusedStatus);
    EXPECT_EQ(bad.console().text(), "mine.world:1: the file has no grid\n");
}

// Watching in the page: the keys move the clock as in the viewer, and the
// frame shown is the straight replay's frame of that number.
TEST(WebWatch, ShowsTheReplaysFramesWhereTheKeysPutIt) {
    const std::string text =
        testing::readTextFile(std::filesystem::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "door.txt");
    testing::HeadlessRun straight(text);
    straight.keepFrames = true;
    ASSERT_TRUE(straight.engine().start());
    straight.runToEnd();
    const uint64_t last = straight.frames.size() - 1;

    WebWatch watch(text, testing::defaultDataFolder());
    ASSERT_TRUE(watch.running()) << watch.problem();
    const auto usage = [](const char* code) { return *usageForKeyCode(code); };
    const struct {
        const char* code;  // nothing: a tick of play
        uint64_t frame;
    } steps[] = {
        {"Space", 0}, {"Period", 1}, {"Period", 2}, {"Comma", 1}, {"End", last}, {"Comma", last - 1},
        {"Home", 0},  {"PageDown", last}, {"PageUp", 0},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(watch.key(usage(step.code))) << step.code;
        // Indexing may need a few ticks before a frame behind is reachable.
        for (int i = 0; i < 200 && watch.frameShown() != step.frame; ++i) watch.tick(0);
        ASSERT_EQ(watch.frameShown(), step.frame) << step.code;
        EXPECT_TRUE(watch.display().presented() == straight.frames[step.frame]) << step.code;
    }
    EXPECT_FALSE(watch.key(usage("KeyW"))) << "the engine's keys do nothing while watching";

    for (const char* bad : {"", "# nothing\n", "not a frame\n"}) {
        WebWatch refused(bad, testing::defaultDataFolder());
        EXPECT_FALSE(refused.running()) << bad;
        EXPECT_FALSE(refused.problem().empty()) << bad;
    }
}

}  // namespace
}  // namespace cellview
