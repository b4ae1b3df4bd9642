// The shade, ramp offset and relief light tables and the relief filter.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "render/lighting_tables.h"

namespace cellview {
namespace {

// Builds the three tables anew before each test, so no test depends on what another did. The
// relief filter needs none of them, and its tests stand outside this fixture.
class Tables : public ::testing::Test {
protected:
    void SetUp() override {
        t = std::make_unique<LightingTables>();
        buildShadeTables(*t, kShadeDivisor);
        buildRampOffsetTable(*t);
        buildReliefLightTable(*t);
    }
    std::unique_ptr<LightingTables> t;
};

// Arguments are level, then colour. The results fit a colour's place in its ramp of 32, times the
// level, over 84 and rounded down: 255 is place 31 of the ramp at 224, and 31 * 42 / 84 = 15 gives
// 239. The bright table reaches full strength at 63 instead: 31 * 42 / 63 = 20 gives 244.
TEST_F(Tables, ShadeExamples) {
    EXPECT_EQ(t->shade(42, 31), 15);
    EXPECT_EQ(t->shade(42, 255), 239);
    EXPECT_EQ(t->brightShade(42, 255), 244);
    EXPECT_EQ(t->shade(2, 31), 0);
    EXPECT_EQ(t->shade(3, 31), 1);
    EXPECT_EQ(t->shade(83, 31), 30);
    EXPECT_EQ(t->shade(84, 31), 31);
    EXPECT_EQ(t->brightShade(62, 31), 30);
    EXPECT_EQ(t->brightShade(63, 31), 31);
}

TEST_F(Tables, ShadeStaysInTheRampAndIsIdentityWhenBright) {
    for (int level = 0; level < kLightLevels; ++level) {
        for (int c = 0; c < 256; ++c) {
            // First entry of the colour's ramp: the darkest result, and the one level 0 has to
            // give.
            const int base = c / 32 * 32;
            EXPECT_EQ(t->shade(level, c) / 32, c / 32);
            if (c % 32 == 0) {
                EXPECT_EQ(t->shade(level, c), c);
            }
            if (level == 0) {
                EXPECT_EQ(t->shade(level, c), base);
            }
            if (level >= 84) {
                EXPECT_EQ(t->shade(level, c), c);
            }
            if (level >= 63) {
                EXPECT_EQ(t->brightShade(level, c), c);
            }
        }
    }
}

// The delta is subtracted from the colour, and the result stops at the ends of its ramp: 40 with
// -5 gives 45, 5 with 10 stops at 0. A delta of 32 either way reaches an end from any place.
TEST_F(Tables, RampOffsetExamples) {
    const struct {
        int colour, delta, out;
    } cases[] = {{5, 10, 0},   {40, -5, 45}, {40, 32, 32}, {40, -32, 63},
                 {255, -1, 255}, {0, 1, 0},   {41, -32, 63}, {100, 0, 100}};
    for (const auto& c : cases) EXPECT_EQ(t->rampOffset(c.colour, c.delta), c.out) << c.colour << " " << c.delta;
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(t->rampOffset(c, 32), c / 32 * 32);
        EXPECT_EQ(t->rampOffset(c, -32), c / 32 * 32 + 31);
    }
}

// The results fit (relief - 128) * factor / 64, cut toward zero and limited to 32 either way: 200
// with 16 gives 72 * 16 / 64 = 18, 100 with -8 gives 3.5, so 3, and 0 with 32 gives -64, so -32.
TEST_F(Tables, ReliefLightExamples) {
    const struct {
        int relief, factor, out;
    } cases[] = {{0, 32, -32},  {255, 32, 32}, {0, -32, 32},  {255, -32, -32}, {64, 1, -1}, {63, 1, -1},
                 {192, 1, 1},   {200, 16, 18}, {100, -8, 3},  {127, 1, 0},     {129, 1, 0}, {1, -32, 32}};
    for (const auto& c : cases) EXPECT_EQ(t->reliefLight(c.relief, c.factor), c.out) << c.relief << " " << c.factor;
    for (int w = -32; w <= 32; ++w) EXPECT_EQ(t->reliefLight(128, w), 0);
    for (int r = 0; r < 256; ++r) EXPECT_EQ(t->reliefLight(r, 0), 0);
}

TexturePage pageWithLine(std::initializer_list<int> start, int rest) {
    TexturePage page;
    for (int y = 0; y < kPageSide; ++y)
        for (int x = 0; x < kPageSide; ++x) page.at(x, y) = static_cast<uint8_t>(rest);
    int x = 0;
    for (int v : start) page.at(x++, 0) = static_cast<uint8_t>(v);
    return page;
}

// The values fit s = 2 * (left - right) + (second left - second right), with s / 3 + 128 stored.
// At position 0 the left neighbours are the 30s at the line's end: 2 * 20 + 20 = 60 gives 148. At
// 2, s = -40 gives -13 and so 115.
TEST(ReliefMap, WorkedExampleWrapsWithinTheLine) {
    TexturePage page = pageWithLine({10, 10, 10, 20, 30, 30, 30, 30}, 30);
    TexturePage relief;
    buildReliefMap(page, relief);
    const int expected[] = {148, 131, 115, 108, 115, 125, 128, 128};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(relief.at(x, 0), expected[x]) << x;
    EXPECT_EQ(relief.at(126, 0), 134);  // sees the 10 at position 0 through the wrap
    EXPECT_EQ(relief.at(127, 0), 148);
    for (int x = 0; x < kPageSide; ++x) EXPECT_EQ(relief.at(x, 1), 128);  // other lines are flat
    EXPECT_EQ(0, std::memcmp(page.data(), relief.data(), kPageBytes));  // the page holds a copy
}

TEST(ReliefMap, SteepEdgesWrapModulo256) {
    TexturePage page = pageWithLine({255, 255, 0, 0}, 0);
    TexturePage relief;
    buildReliefMap(page, relief);
    EXPECT_EQ(relief.at(2, 0), 127);    // s = 765: 255 + 128 = 383, kept as its low 8 bits
    EXPECT_EQ(relief.at(127, 0), 129);  // s = -765 through the wrap: -255 + 128 = -127
    EXPECT_EQ(relief.at(1, 0), 42);     // s = 510: 170 + 128 = 298
}

}  // namespace
}  // namespace cellview
