// Keys sampled once per frame: a tap between two frames is still seen, and
// letting go of the window lets go of every key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/common/key_feed.h"
#include "platform/keyboard.h"

namespace cellview {
namespace {

// A key table fed the way the viewer feeds it, one frame at a time.
struct Frames {
    KeyFeed feed;
    KeyboardLayer keyboard;
    Frames() { keyboard.installKeyboard(); }
    template <typename Bytes>
    void send(const Bytes& bytes) {
        for (uint8_t b : bytes) keyboard.receiveScanByte(b);
    }
    void nextFrame() { send(feed.startFrame()); }
};

TEST(KeyFeed, ATapBetweenTwoFramesIsHeldForOneFrame) {
    Frames f;
    f.nextFrame();
    f.send(f.feed.press(kUsageEscape));
    f.send(f.feed.release(kUsageEscape));
    EXPECT_TRUE(f.keyboard.down(kScanEscape));
    f.nextFrame();
    EXPECT_FALSE(f.keyboard.down(kScanEscape));
}

TEST(KeyFeed, AKeyHeldAcrossFramesIsReleasedAtOnce) {
    Frames f;
    f.nextFrame();
    f.send(f.feed.press(kUsageW));
    f.nextFrame();
    EXPECT_TRUE(f.keyboard.down(kScanW));
    f.send(f.feed.release(kUsageW));
    EXPECT_FALSE(f.keyboard.down(kScanW));
}

TEST(KeyFeed, PressedAgainAfterATapStaysDown) {
    Frames f;
    f.nextFrame();
    f.send(f.feed.press(kUsageB));
    f.send(f.feed.release(kUsageB));
    f.send(f.feed.press(kUsageB));
    f.nextFrame();
    EXPECT_TRUE(f.keyboard.down(kScanB));
    f.nextFrame();
    EXPECT_TRUE(f.keyboard.down(kScanB));
}

TEST(KeyFeed, ReleaseAllLetsGoOfHeldAndTappedKeys) {
    Frames f;
    f.nextFrame();
    f.send(f.feed.press(kUsageA));
    f.nextFrame();
    f.send(f.feed.press(kUsageN));
    f.send(f.feed.release(kUsageN));
    f.send(f.feed.releaseAll());
    EXPECT_FALSE(f.keyboard.down(kScanA));
    EXPECT_FALSE(f.keyboard.down(kScanN));
    // Nothing is left to release later.
    EXPECT_TRUE(f.feed.startFrame().empty());
}

}  // namespace
}  // namespace cellview
