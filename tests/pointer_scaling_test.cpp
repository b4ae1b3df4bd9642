// Hand motion to driver units, and the picture's place in the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/common/frame_pixels.h"
#include "host/common/letterbox.h"
#include "host/common/pointer_scaling.h"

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

// A plain window: drawable pixels are window units, the picture letterboxed.
PointerGeometry windowOf(int width, int height) {
    const PictureRect picture = letterboxRect(width, height);
    return PointerGeometry{picture.width, picture.height, width, height, width, height};
}

// Driver units for a stream of hand motions.
DriverMotion sum(PointerScaler& scaler, int32_t dx, int32_t dy, int times, const PointerGeometry& g) {
    DriverMotion total;
    for (int i = 0; i < times; ++i) {
        const DriverMotion m = scaler.scale(dx, dy, g);
        total.dx += m.dx;
        total.dy += m.dy;
    }
    return total;
}

TEST(PointerScaling, AHandAcrossThePictureCrossesTheScreenAtAnySize) {
    // Across the whole picture: 640 driver units (320 pixels); down it: 200.
    for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1440, 1080}, std::pair{320, 240}, std::pair{1000, 750}}) {
        PointerScaler scaler;
        EXPECT_EQ(sum(scaler, 1, 0, w, windowOf(w, h)).dx, 640) << w;
        EXPECT_EQ(sum(scaler, 0, 1, h, windowOf(w, h)).dy, 200) << h;
        // A quarter of the way across the picture, in one motion: 80 pixels.
        PointerScaler once;
        EXPECT_EQ(once.scale(w / 4, 0, windowOf(w, h)).dx, 160) << w;
    }
}

TEST(PointerScaling, BarsAroundThePictureDoNotChangeTheSpeed) {
    // The same 960 x 720 picture in a wide and in a tall window.
    PointerScaler wide;
    PointerScaler tall;
    const DriverMotion inWide = sum(wide, 3, 2, 100, windowOf(1280, 720));
    const DriverMotion inTall = sum(tall, 3, 2, 100, windowOf(960, 1000));
    EXPECT_EQ(inWide.dx, 200);  // 300 * 640 / 960
    EXPECT_EQ(inWide.dy, 55);   // 200 * 200 / 720, the rest pending
    EXPECT_EQ(inTall.dx, inWide.dx);
    EXPECT_EQ(inTall.dy, inWide.dy);
}

TEST(PointerScaling, HighDensityWindowsMoveAsPlainOnes) {
    // Motion is counted in window units; the picture is drawn in twice as
    // many pixels each way, and so measured.
    const PointerGeometry plain = windowOf(960, 720);
    const PointerGeometry dense{1920, 1440, 960, 720, 1920, 1440};
    PointerScaler a;
    PointerScaler b;
    const DriverMotion m = sum(a, 7, -5, 50, plain);
    const DriverMotion n = sum(b, 7, -5, 50, dense);
    EXPECT_EQ(m.dx, 233);  // 350 * 640 / 960, the rest pending
    EXPECT_EQ(n.dx, m.dx);
    EXPECT_EQ(n.dy, m.dy);
    // Letterboxed on the dense screen too: the picture is 1920 of 2560
    // drawable pixels across, so 960 of the window's 1280 units.
    PointerScaler c;
    EXPECT_EQ(sum(c, 1, 0, 960, PointerGeometry{1920, 1440, 1280, 720, 2560, 1440}).dx, 640);
}

TEST(PointerScaling, SensitivityScalesTheMotion) {
    for (const auto& [perMille, expected] : {std::pair{1000, 640}, std::pair{2500, 1600}, std::pair{100, 64}}) {
        PointerScaler scaler(perMille);
        EXPECT_EQ(sum(scaler, 1, 0, 960, windowOf(960, 720)).dx, expected) << perMille;
    }
}

TEST(PointerScaling, FractionsAccumulateWithoutLossOrDoubling) {
    PointerScaler scaler;
    // At 960 wide one window pixel is 2/3 of a unit: 0, 1, 1, 0, 1, 1, ...
    int32_t seen[6];
    for (int32_t& s : seen) s = scaler.scale(1, 0, windowOf(960, 720)).dx;
    EXPECT_EQ(std::vector<int32_t>(seen, seen + 6), (std::vector<int32_t>{0, 1, 1, 0, 1, 1}));
    // Down, 200 / 720 of a unit per pixel: 18 pixels make exactly 5.
    EXPECT_EQ(sum(scaler, 0, 1, 18, windowOf(960, 720)).dy, 5);
}

TEST(PointerScaling, MotionThereAndBackComesOutEven) {
    PointerScaler scaler;
    const DriverMotion there = sum(scaler, 7, -3, 13, windowOf(1000, 750));
    const DriverMotion back = sum(scaler, -7, 3, 13, windowOf(1000, 750));
    EXPECT_EQ(there.dx + back.dx, 0);
    EXPECT_EQ(there.dy + back.dy, 0);
    // Single pixels to the left are not lost to rounding toward zero.
    EXPECT_EQ(sum(scaler, -1, 0, 1000, windowOf(1000, 750)).dx, -640);
}

TEST(PointerScaling, AResizeKeepsThePendingFraction) {
    PointerScaler scaler;
    EXPECT_EQ(scaler.scale(1, 0, windowOf(1280, 960)).dx, 0);  // half a unit pending
    EXPECT_EQ(scaler.scale(1, 0, windowOf(640, 480)).dx, 1);   // half + one = one and a half
    EXPECT_EQ(scaler.scale(0, 0, windowOf(1280, 960)).dx, 0);
    EXPECT_EQ(scaler.scale(1, 0, windowOf(1280, 960)).dx, 1);
    // Spans whose product passes 64 bits still keep it: half a unit and
    // 13 * 640 / 16000 of one make a whole.
    EXPECT_EQ(scaler.scale(1, 0, windowOf(1280, 960)).dx, 0);
    EXPECT_EQ(scaler.scale(13, 0, PointerGeometry{16000, 12000, 16000, 12000, 16000, 12000}).dx, 1);
}

TEST(PointerScaling, NoPictureMovesNothing) {
    PointerScaler scaler;
    const DriverMotion m = scaler.scale(50, 50, PointerGeometry{});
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
