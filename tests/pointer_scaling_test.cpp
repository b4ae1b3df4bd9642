// Hand motion to driver units, and the picture's place in the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/frame_pixels.h"
#include "platform/backends/letterbox.h"
#include "platform/backends/pointer_scaling.h"

namespace cellview {
namespace {

struct LetterboxCase {
    int windowWidth;
    int windowHeight;
    PictureRect expected;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, FitsTheFourByThreePicture) {
    const LetterboxCase& c = GetParam();
    const PictureRect r = letterboxRect(c.windowWidth, c.windowHeight);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, Letterbox,
                         ::testing::Values(LetterboxCase{960, 720, {0, 0, 960, 720}},      // the default: exact
                                           LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left, right
                                           LetterboxCase{800, 800, {0, 100, 800, 600}},    // tall: bars above, below
                                           LetterboxCase{321, 200, {27, 0, 266, 200}},      // rounds down
                                           LetterboxCase{1, 1, {0, 0, 1, 0}},
                                           LetterboxCase{0, 480, {0, 0, 0, 0}}),
                         [](const auto& param) {
                             return std::to_string(param.param.windowWidth) + "x" +
                                    std::to_string(param.param.windowHeight);
                         });

// Driver units for a stream of hand motions.
DriverMotion sum(PointerScaler& scaler, int32_t dx, int32_t dy, int times, int width, int height) {
    DriverMotion total;
    for (int i = 0; i < times; ++i) {
        const DriverMotion m = scaler.scale(dx, dy, width, height);
        total.dx += m.dx;
        total.dy += m.dy;
    }
    return total;
}

TEST(PointerScaling, AHandAcrossThePictureCrossesTheScreenAtAnySize) {
    // Across the whole picture: 640 driver units (320 pixels); down it: 200.
    for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1440, 1080}, std::pair{320, 240}, std::pair{1000, 750}}) {
        PointerScaler scaler;
        EXPECT_EQ(sum(scaler, 1, 0, w, w, h).dx, 640) << w;
        EXPECT_EQ(sum(scaler, 0, 1, h, w, h).dy, 200) << h;
        // A quarter of the way across the picture, in one motion: 80 pixels.
        PointerScaler once;
        EXPECT_EQ(once.scale(w / 4, 0, w, h).dx, 160) << w;
    }
}

TEST(PointerScaling, FractionsAccumulateWithoutLossOrDoubling) {
    PointerScaler scaler;
    // At 960 wide one window pixel is 2/3 of a unit: 0, 1, 1, 0, 1, 1, ...
    int32_t seen[6];
    for (int32_t& s : seen) s = scaler.scale(1, 0, 960, 720).dx;
    EXPECT_EQ(std::vector<int32_t>(seen, seen + 6), (std::vector<int32_t>{0, 1, 1, 0, 1, 1}));
    // Down, 200 / 720 of a unit per pixel: 18 pixels make exactly 5.
    EXPECT_EQ(sum(scaler, 0, 1, 18, 960, 720).dy, 5);
}

TEST(PointerScaling, MotionThereAndBackComesOutEven) {
    PointerScaler scaler;
    const DriverMotion there = sum(scaler, 7, -3, 13, 1000, 750);
    const DriverMotion back = sum(scaler, -7, 3, 13, 1000, 750);
    EXPECT_EQ(there.dx + back.dx, 0);
    EXPECT_EQ(there.dy + back.dy, 0);
    // Single pixels to the left are not lost to rounding toward zero.
    EXPECT_EQ(sum(scaler, -1, 0, 1000, 1000, 750).dx, -640);
}

TEST(PointerScaling, AResizeKeepsThePendingFraction) {
    PointerScaler scaler;
    EXPECT_EQ(scaler.scale(1, 0, 1280, 960).dx, 0);  // half a unit pending
    EXPECT_EQ(scaler.scale(1, 0, 640, 480).dx, 1);   // half + one = one and a half
    EXPECT_EQ(scaler.scale(0, 0, 1280, 960).dx, 0);
    EXPECT_EQ(scaler.scale(1, 0, 1280, 960).dx, 1);
}

TEST(PointerScaling, NoPictureMovesNothing) {
    PointerScaler scaler;
    const DriverMotion m = scaler.scale(50, 50, 0, 0);
    EXPECT_EQ(m.dx, 0);
    EXPECT_EQ(m.dy, 0);
}

TEST(FramePixels, SixBitComponentsWidenToTheFullRange) {
    ColourTable colours{};
    colours[3] = 63;  // colour 1: red 63, green 32, blue 1
    colours[4] = 32;
    colours[5] = 1;
    const ArgbColours argb = argbColours(colours);
    EXPECT_EQ(argb[0], 0xFF000000u);
    EXPECT_EQ(argb[1], 0xFFFF8204u);
}

}  // namespace
}  // namespace cellview
