// The compass overlay: the turned, half-height dial and its panel colour rule.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "render/compass_pass.h"
#include "render/view_geometry.h"
#include "support/drawing_paths.h"
#include "support/pass_rig.h"

namespace cellview {
namespace {

using testing::PassRig;

constexpr uint8_t kDarkPanel = 5;  // ramp 0: any texel replaces it

class CompassPass : public testing::BothPaths {
protected:
    CompassPass() { rig.fillScreen(kDarkPanel); }

    void draw(int32_t sinA, int32_t cosA) {
        PassContext ctx = rig.context();
        drawCompass(ctx, sinA, cosA);
    }

    // The dial texel shown at each panel pixel, read back through two pages
    // that hold their own column and row numbers (all below 64, so the
    // second sample of a row always replaces the first).
    struct Seen {
        std::unique_ptr<ScreenBuffer> columns, rows;
    };
    Seen dialSeen(int32_t sinA, int32_t cosA) {
        Seen seen;
        rig.storePage(kHudPage, [](int u, int) { return u; });
        draw(sinA, cosA);
        seen.columns = std::make_unique<ScreenBuffer>(rig.screen());
        rig.fillScreen(kDarkPanel);
        rig.storePage(kHudPage, [](int, int v) { return v; });
        draw(sinA, cosA);
        seen.rows = std::make_unique<ScreenBuffer>(rig.screen());
        return seen;
    }

    PassRig rig{GetParam()};
};

// Panel row 177 + m shows sample i = 1 for m = 0, else the odd sample 2m + 1,
// which overwrote the even one before it.
int lastSampleOfRow(int m) { return m == 0 ? 1 : 2 * m + 1; }

TEST_P(CompassPass, AtAngleZeroColumnsShowDialRowsAndSamplesDialColumns) {
    const Seen seen = dialSeen(0, kFixedOne);
    for (int m = 0; m <= 18; ++m)
        for (int j = 0; j < 64; ++j) {
            SCOPED_TRACE(::testing::Message() << "panel (" << 80 + j << ", " << 177 + m << ")");
            EXPECT_EQ(seen.columns->at(80 + j, 177 + m), lastSampleOfRow(m) + 1);
            EXPECT_EQ(seen.rows->at(80 + j, 177 + m), 63 - j);
        }
    // The dial's centre column 32 falls on sample 31, panel row 192.
    EXPECT_EQ(seen.columns->at(100, 192), 32);
}

TEST_P(CompassPass, AtAQuarterTurnEverySampleLiesOnTheDial) {
    const Seen seen = dialSeen(kFixedOne, 0);
    for (int m = 0; m <= 18; ++m)
        for (int j = 0; j < 64; ++j) {
            SCOPED_TRACE(::testing::Message() << "panel (" << 80 + j << ", " << 177 + m << ")");
            EXPECT_EQ(seen.columns->at(80 + j, 177 + m), 63 - j);
            EXPECT_EQ(seen.rows->at(80 + j, 177 + m), 63 - lastSampleOfRow(m));
        }
}

TEST_P(CompassPass, TouchesNothingOutsideItsArea) {
    rig.storePage(kHudPage, [](int u, int v) { return 1 + (u * 3 + v) % 200; });
    const ViewRotation turn = viewRotationFor(0.8);
    draw(turn.viewSin, turn.viewCos);
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool inArea = x >= 80 && x <= 143 && y >= 177 && y <= 195;
            if (!inArea) {
                ASSERT_EQ(rig.screen().at(x, y), kDarkPanel) << "at (" << x << ", " << y << ")";
            }
        }
}

// At 45 degrees the corner sample i = 1, j = 0 lands on dial row 75, off the dial.
TEST_P(CompassPass, SamplesOffTheDialLeaveThePanel) {
    rig.storePage(kHudPage, [](int, int) { return 77; });
    const ViewRotation turn = viewRotationFor(std::atan(1.0));
    draw(turn.viewSin, turn.viewCos);
    EXPECT_EQ(rig.screen().at(80, 177), kDarkPanel);
    EXPECT_EQ(rig.screen().at(111, 192), 77);
}

struct ColourCase {
    uint8_t panel, texel, expected;
};

TEST_P(CompassPass, BrightPanelPixelsRefuseTheTopTexels) {
    const ColourCase cases[] = {
        {0, 0, 0},       {31, 223, 223}, {31, 255, 255}, {32, 0, 0},
        {32, 222, 222},  {32, 223, 32},  {200, 255, 200}, {255, 100, 100},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "panel " << int{c.panel} << " texel " << int{c.texel});
        rig.fillScreen(c.panel);
        rig.storePage(kHudPage, [&](int, int) { return c.texel; });
        draw(0, kFixedOne);
        EXPECT_EQ(rig.screen().at(100, 177), c.expected);  // row 177 gets one sample only
    }
}

// The second sample of a row sees the first one's texel as the panel colour.
TEST_P(CompassPass, SecondSampleOfARowSeesTheFirst) {
    rig.storePage(kHudPage, [](int u, int) { return u == 3 ? 100 : u == 4 ? 240 : 1; });
    draw(0, kFixedOne);
    EXPECT_EQ(rig.screen().at(100, 178), 100);  // sample 2 wrote 100, sample 3 may not write 240
}

// U and V are floored: with sinA = -1 and cosA = 0, U = -(31 - j), so
// U = -1 gives dial column 31, not 32.
TEST_P(CompassPass, NegativeFractionsGoToTheLowerTexel) {
    const Seen seen = dialSeen(-1, 0);
    EXPECT_EQ(seen.columns->at(80 + 30, 192), 31);
    EXPECT_EQ(seen.columns->at(80 + 31, 192), 32);
    EXPECT_EQ(seen.columns->at(80 + 32, 192), 32);
    EXPECT_EQ(seen.rows->at(80 + 30, 192), 32);  // sample 31: V = 0; sample 30 had V = -1, row 31
}

CELLVIEW_ON_BOTH_PATHS(CompassPass);

}  // namespace
}  // namespace cellview
