// The thin platform layers: keyboard table, timer, mouse driver, video output.
#include <gtest/gtest.h>

#include <array>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/timer.h"
#include "platform/video.h"

namespace cellview {
namespace {

// Drives the thin layers with hand-made input: raw scan bytes, scripted tick counts, mouse motion,
// palette values and byte buffers. The layers keep state between calls, so within a test the later
// expectations rest on the calls before them. Fakes stand at the edges where a layer asks for the
// time or hands over a frame.
TEST(KeyboardLayer, MakeAndReleaseCodes) {
    KeyboardLayer k;
    k.receiveScanByte(17);  // not installed: ignored
    EXPECT_FALSE(k.down(17));
    k.installKeyboard();
    k.receiveScanByte(17);
    k.receiveScanByte(30);
    k.receiveScanByte(32);
    EXPECT_TRUE(k.down(17) && k.down(30) && k.down(32));
    // The top bit marks a release and the low seven name the key: 0x91 clears entry 17, and by the
    // same split 0xE0 clears 0x60.
    k.receiveScanByte(17 | 0x80);
    EXPECT_FALSE(k.down(17));
    k.receiveScanByte(0x9F);  // release of a key never pressed
    EXPECT_FALSE(k.down(0x1F));
    k.receiveScanByte(0x60);
    k.receiveScanByte(0xE0);  // a prefix byte reads as the release of 60h
    EXPECT_FALSE(k.down(0x60));
    k.receiveScanByte(0xE0);
    k.receiveScanByte(0x48);  // an extended key shares its twin's entry
    EXPECT_TRUE(k.down(0x48));
    k.uninstallKeyboard();
    EXPECT_FALSE(k.down(30));
}

TEST(KeyboardLayer, InstallClearsKeysHeldBefore) {
    KeyboardLayer k;
    k.installKeyboard();
    k.receiveScanByte(17);
    k.installKeyboard();
    EXPECT_FALSE(k.down(17));
}

class FixedTicks final : public TickSource {
public:
    void started() override { ++starts; }
    // The comma counts the stop first and then returns next, so a test sets next before the stop
    // it is meant for.
    uint32_t stoppedAfterMs() override { return ++stops, next; }
    uint32_t next = 0;
    int starts = 0, stops = 0;
};

TEST(TimerLayer, StartAndStopAreIdempotentAndTheCountWraps) {
    FixedTicks ticks;
    TimerLayer timer(ticks);
    timer.startUp();
    timer.stopTimer();  // stopped already: nothing
    EXPECT_EQ(ticks.stops, 0);
    timer.startTimer();
    timer.startTimer();
    EXPECT_EQ(ticks.starts, 1);
    // The count wraps at 65536, so 65543 ms reads as 7.
    ticks.next = 65536 + 7;
    timer.stopTimer();
    EXPECT_EQ(timer.msTicks(), 7);
    timer.startTimer();
    EXPECT_EQ(timer.msTicks(), 0);
    timer.timerExitHook();
    EXPECT_FALSE(timer.state().timerRunning);
}

TEST(EmulatedMouseDriver, ResetClampAndReposition) {
    EmulatedMouseDriver mouse;
    mouse.addMotion(5, 5);
    EXPECT_EQ(mouse.reset(), 0xFFFF);
    // Reset centres the pointer in a range of 640 by 200, and the motion added before it leaves no
    // trace.
    EXPECT_EQ(mouse.read().x, 320);
    EXPECT_EQ(mouse.read().y, 100);
    mouse.addMotion(1000, -1000);
    EXPECT_EQ(mouse.read().x, 639);
    EXPECT_EQ(mouse.read().y, 0);
    mouse.addMotion(-2000, 500);
    EXPECT_EQ(mouse.read().x, 0);
    EXPECT_EQ(mouse.read().y, 199);
    mouse.setPosition(161, 100);
    EXPECT_EQ(mouse.read().x, 161);
    mouse.setPosition(-5, 300);
    EXPECT_EQ(mouse.read().x, 0);
    EXPECT_EQ(mouse.read().y, 199);
    mouse.setButtons(5);
    EXPECT_EQ(mouse.read().buttons, 5);  // passed through unchanged

    // With no mouse, reset answers 0 where a present one answers 0xFFFF, and the position stays at
    // 160, 100 whatever is set.
    NoMouseDriver none;
    EXPECT_EQ(none.reset(), 0);
    none.setPosition(3, 3);
    EXPECT_EQ(none.read().x, 160);
    EXPECT_EQ(none.read().y, 100);
    EXPECT_EQ(none.read().buttons, 0);
}

TEST(VideoLayer, PaletteEntriesClampAndUseTheLowIndexByte) {
    DisplayBackend display;
    VideoLayer video(display);
    video.setVideoMode(kModeGraphics);
    // Entry 5 starts at byte 5 * 3 = 15. Components are held to 0..63, so -1 becomes 0 and 64
    // becomes 63.
    video.setPaletteEntry(5, -1, 64, 63);
    EXPECT_EQ(video.colours()[15], 0);
    EXPECT_EQ(video.colours()[16], 63);
    EXPECT_EQ(video.colours()[17], 63);
    // 256 has a low byte of 0, so this writes entry 0.
    video.setPaletteEntry(256, 1, 2, 255);
    EXPECT_EQ(video.colours()[0], 1);
    EXPECT_EQ(video.colours()[1], 2);
    EXPECT_EQ(video.colours()[2], 63);
}

TEST(CopyBytes, UnitsThenSingleBytesAndNothingBeyond) {
    for (uint16_t count : {0, 1, 3, 4, 7, 64000}) {
        // The target is four bytes longer than the largest count and filled with 0xEE, so a write
        // past the count shows even at 64000.
        std::vector<uint8_t> source(64004), target(64004, 0xEE);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 3 + 1);
        copyBytes(source.data(), target.data(), count);
        for (size_t i = 0; i < target.size(); ++i)
            ASSERT_EQ(target[i], i < count ? source[i] : 0xEE) << count << " at " << i;
    }
}

TEST(VideoLayer, PresentFrameCopiesTheFrame) {
    struct Capture : DisplayBackend {
        void framePresented(const VideoMemory& screen, const ColourTable&) override { seen = screen; }
        VideoMemory seen{};
    } display;
    VideoLayer video(display);
    video.setVideoMode(kModeGraphics);
    std::vector<uint8_t> frame(64001);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i % 253);
    video.presentFrame(frame.data());
    EXPECT_TRUE(std::equal(frame.begin(), frame.begin() + 64000, video.videoMemory().begin()));
    EXPECT_EQ(display.seen, video.videoMemory());
}

}  // namespace
}  // namespace cellview
