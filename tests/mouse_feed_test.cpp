// The mouse as the emulated driver gets it once per frame: buttons that no
// quick click escapes, the click that takes the mouse kept away, motion the
// driver's clamp would cut kept for later.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/common/mouse_feed.h"

namespace cellview {
namespace {

// 640 x 200 picture in a window of the same size: one window unit is one
// driver unit each way.
constexpr PointerGeometry kOneToOne{640, 200, 640, 200, 640, 200};

uint16_t frameButtons(MouseFeed& feed) { return feed.take(kOneToOne, 160, 100).buttons; }

TEST(MouseFeed, AClickWithinOneFrameIsDownForOneFrame) {
    MouseFeed feed;
    feed.buttonPressed(kLeftButtonBit);
    feed.buttonReleased(kLeftButtonBit);
    EXPECT_EQ(frameButtons(feed), kLeftButtonBit);
    EXPECT_EQ(frameButtons(feed), 0);
    EXPECT_EQ(frameButtons(feed), 0);
}

TEST(MouseFeed, LettingGoAndPressingAgainWithinAFrameShowsTheGap) {
    MouseFeed feed;
    feed.buttonPressed(kRightButtonBit);
    EXPECT_EQ(frameButtons(feed), kRightButtonBit);
    feed.buttonReleased(kRightButtonBit);
    feed.buttonPressed(kRightButtonBit);
    EXPECT_EQ(frameButtons(feed), 0);
    EXPECT_EQ(frameButtons(feed), kRightButtonBit);
}

TEST(MouseFeed, HeldButtonsCombineIntoTheWord) {
    MouseFeed feed;
    feed.buttonPressed(kLeftButtonBit);
    feed.buttonPressed(kMiddleButtonBit);
    EXPECT_EQ(frameButtons(feed), kLeftButtonBit | kMiddleButtonBit);
    feed.buttonReleased(kMiddleButtonBit);
    EXPECT_EQ(frameButtons(feed), kLeftButtonBit);
}

TEST(MouseFeed, TheClickThatTakesTheMouseNeverReachesTheDriver) {
    MouseFeed feed;
    feed.swallowUntilReleased(kLeftButtonBit);
    feed.buttonPressed(kLeftButtonBit);  // the same press, seen again
    EXPECT_EQ(frameButtons(feed), 0);
    feed.buttonReleased(kLeftButtonBit);
    EXPECT_EQ(frameButtons(feed), 0);
    // The next click is an ordinary one.
    feed.buttonPressed(kLeftButtonBit);
    EXPECT_EQ(frameButtons(feed), kLeftButtonBit);
}

TEST(MouseFeed, LettingGoReleasesEverything) {
    MouseFeed feed;
    feed.buttonPressed(kLeftButtonBit);
    EXPECT_EQ(frameButtons(feed), kLeftButtonBit);
    feed.handMoved(30, 0);
    feed.letGo();
    const FrameMouse frame = feed.take(kOneToOne, 160, 100);
    EXPECT_EQ(frame.buttons, 0);
    EXPECT_EQ(frame.dx, 0);
}

TEST(MouseFeed, AllMotionOfAFrameIsOneMotion) {
    MouseFeed feed;
    for (int i = 0; i < 10; ++i) feed.handMoved(3, -1);
    const FrameMouse frame = feed.take(kOneToOne, 160, 100);
    EXPECT_EQ(frame.dx, 30);
    EXPECT_EQ(frame.dy, -10);
    EXPECT_EQ(feed.take(kOneToOne, 160, 100).dx, 0);
}

TEST(MouseFeed, MotionPastTheDriversEdgeWaitsForTheNextFrame) {
    MouseFeed feed;
    // From x 160 the driver can go 160 units left; the other 40 follow.
    feed.handMoved(-200, 150);
    const FrameMouse first = feed.take(kOneToOne, 160, 100);
    EXPECT_EQ(first.dx, -160);
    EXPECT_EQ(first.dy, 99);
    const FrameMouse second = feed.take(kOneToOne, 160, 100);
    EXPECT_EQ(second.dx, -40);
    EXPECT_EQ(second.dy, 51);
    EXPECT_EQ(feed.take(kOneToOne, 160, 100).dx, 0);
}

}  // namespace
}  // namespace cellview
