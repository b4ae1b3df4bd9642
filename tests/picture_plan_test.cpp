// The choice of scaling steps: where the picture lands and the whole-multiple
// intermediate it passes through.
#include <gtest/gtest.h>

#include <string>

#include "host/common/picture_plan.h"

namespace cellview {
namespace {

struct PlanCase {
    const char* name;
    ScalingMode mode;
    PixelShape shape;
    int width;
    int height;
    PictureRect target;
    int stageWidth;
    int stageHeight;
    bool linear;
};

class PicturePlans : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PicturePlans, TargetStageAndFilter) {
    const PlanCase& c = GetParam();
    const PicturePlan plan = planPicture(c.mode, c.shape, c.width, c.height);
    EXPECT_EQ(plan.target.x, c.target.x);
    EXPECT_EQ(plan.target.y, c.target.y);
    EXPECT_EQ(plan.target.width, c.target.width);
    EXPECT_EQ(plan.target.height, c.target.height);
    EXPECT_EQ(plan.stageWidth, c.stageWidth);
    EXPECT_EQ(plan.stageHeight, c.stageHeight);
    EXPECT_EQ(plan.linear, c.linear);
}

constexpr auto Sharp = ScalingMode::Sharp;
constexpr auto Integer = ScalingMode::Integer;
constexpr auto Smooth = ScalingMode::Smooth;
constexpr auto Tall = PixelShape::Tall;
constexpr auto Square = PixelShape::Square;

INSTANTIATE_TEST_SUITE_P(
    Windows, PicturePlans,
    ::testing::Values(
        // Three whole copies across and down, then the last 1.2 times down.
        PlanCase{"SharpDefault", Sharp, Tall, 960, 720, {0, 0, 960, 720}, 960, 600, true},
        // Each axis its own multiple: 4 across, 5 down.
        PlanCase{"SharpWide", Sharp, Tall, 1920, 1080, {240, 0, 1440, 1080}, 1280, 1000, true},
        // 5 x 6 is the 4:3 shape exactly: nothing left to smooth.
        PlanCase{"SharpExact", Sharp, Tall, 1600, 1200, {0, 0, 1600, 1200}, 0, 0, false},
        PlanCase{"SharpSquareExact", Sharp, Square, 1280, 800, {0, 0, 1280, 800}, 0, 0, false},
        PlanCase{"SharpSquareWide", Sharp, Square, 1920, 1080, {96, 0, 1728, 1080}, 1600, 1000, true},
        // A high-density drawable is planned in its own pixels.
        PlanCase{"SharpDense", Sharp, Tall, 1920, 1440, {0, 0, 1920, 1440}, 1920, 1400, true},
        // Smaller than one copy: down to the frame, still through one.
        PlanCase{"SharpTiny", Sharp, Tall, 300, 200, {17, 0, 266, 200}, 320, 200, true},
        PlanCase{"IntegerDefault", Integer, Tall, 960, 720, {0, 60, 960, 600}, 0, 0, false},
        PlanCase{"IntegerWide", Integer, Tall, 1920, 1080, {320, 40, 1280, 1000}, 0, 0, false},
        PlanCase{"IntegerSquare", Integer, Square, 1920, 1080, {160, 40, 1600, 1000}, 0, 0, false},
        PlanCase{"IntegerTooSmall", Integer, Tall, 300, 200, {17, 0, 266, 200}, 0, 0, false},
        PlanCase{"Smooth", Smooth, Tall, 1920, 1080, {240, 0, 1440, 1080}, 0, 0, true},
        PlanCase{"SmoothSquare", Smooth, Square, 1000, 1000, {0, 187, 1000, 625}, 0, 0, true},
        PlanCase{"NoWindow", Sharp, Tall, 0, 0, {0, 0, 0, 0}, 0, 0, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace cellview
