// The ceiling pass: the two sky layers, their scroll, the output ramp and the limits.
#include <gtest/gtest.h>

#include "render/floor_pass.h"
#include "support/drawing_paths.h"
#include "support/pass_rig.h"

namespace cellview {
namespace {

using testing::PassRig;

constexpr uint8_t kUntouched = 7;
constexpr int kTopRow = 84 - 83;

class CeilingPass : public testing::BothPaths {
protected:
    CeilingPass() {
        rig.useIdentityShading();
        rig.fillScreen(kUntouched);
    }

    void draw(int16_t skyX, int16_t skyY, double angle = 0.0) {
        rig.face(angle);
        PassContext ctx = rig.context();
        drawCeiling(ctx, skyX, skyY);
    }

    template <typename Far, typename Near>
    void storeSky(Far farTexel, Near nearTexel) {
        rig.storePage(kSkyFarPage, farTexel);
        rig.storePage(kSkyNearPage, nearTexel);
    }

    // What a pixel shows above ramp 7's base, with identity shading.
    int intensityAt(int x, int y) { return rig.screen().at(x, y) - 224; }

    // The far layer contributes (texel mod 32) div 2: its texel coordinate is
    // read back in two halves of 4 and 3 bits, the near layer kept dark.
    int farCoordinateSeen(int16_t skyX, int16_t skyY, bool row) {
        const auto coordinate = [row](int u, int v) { return row ? v : u; };
        storeSky([&](int u, int v) { return 2 * (coordinate(u, v) % 16); }, [](int, int) { return 0; });
        draw(skyX, skyY);
        const int low = intensityAt(50, kTopRow);
        storeSky([&](int u, int v) { return 2 * (coordinate(u, v) / 16); }, [](int, int) { return 0; });
        draw(skyX, skyY);
        return intensityAt(50, kTopRow) * 16 + low;
    }

    // The near layer contributes texel mod 32: its texel column in 5 + 2 bits.
    int nearColumnSeen(int16_t skyX) {
        storeSky([](int, int) { return 0; }, [](int u, int) { return u % 32; });
        draw(skyX, 0);
        const int low = intensityAt(50, kTopRow);
        storeSky([](int, int) { return 0; }, [](int u, int) { return u / 32; });
        draw(skyX, 0);
        return intensityAt(50, kTopRow) * 32 + low;
    }

    PassRig rig{GetParam()};
};

TEST_P(CeilingPass, EveryPixelLiesInRampSeven) {
    rig.useEngineShading();
    storeSky([](int u, int v) { return u * 7 + v * 13; }, [](int u, int v) { return u * 11 + v * 5 + 3; });
    for (const double angle : {0.0, 0.7, 2.5, 4.0}) {
        draw(-1234, 567, angle);
        for (int y = 1; y <= 83; ++y)
            for (int x = 1; x <= 223; ++x) {
                const int colour = rig.screen().at(x, y);
                ASSERT_TRUE(colour >= 224 && colour <= 255) << colour << " at (" << x << ", " << y << ")";
            }
    }
}

struct LayerCase {
    int farTexel, nearTexel;
    int expected;
};

// Both texels lose their ramp, the far one also half its intensity; the
// brighter wins and lands in ramp 7.
TEST_P(CeilingPass, TheBrighterLayerWins) {
    const LayerCase cases[] = {
        {30, 10, 224 + 15}, {30, 20, 224 + 20}, {63, 0, 224 + 15}, {0, 255, 255},
        {200, 1, 224 + 4},  {0, 0, 224},        {1, 0, 224},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "far " << c.farTexel << " near " << c.nearTexel);
        storeSky([&](int, int) { return c.farTexel; }, [&](int, int) { return c.nearTexel; });
        draw(0, 0);
        EXPECT_EQ(rig.screen().at(100, 40), c.expected);
    }
}

// Far layer through shadeTable, near through brightShadeTable, both at the
// row offset's level.
TEST_P(CeilingPass, ShadesEachRowByItsOffset) {
    rig.useEngineShading();
    storeSky([](int, int) { return 31; }, [](int, int) { return 31; });
    draw(0, 0);
    EXPECT_EQ(rig.screen().at(100, 84 - 1), 224);       // both layers dark at level 1
    EXPECT_EQ(rig.screen().at(100, 84 - 42), 224 + 20); // near 31 * 42 div 63 beats far 15 * 42 div 84
    EXPECT_EQ(rig.screen().at(100, 84 - 83), 255);
}

struct NearCase {
    int16_t skyX;
    int column;
};

// At angle 0 the top row lies at ui = skyX - 32 + 192 in every column; the
// near texel column is ui div 4, truncated toward zero.
TEST_P(CeilingPass, NearLayerDividesTowardZero) {
    const NearCase cases[] = {
        {-164, 127}, {-163, 0}, {-161, 0}, {-160, 0}, {-157, 0}, {-156, 1}, {0, 40},
    };
    for (const NearCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "skyX " << c.skyX);
        EXPECT_EQ(nearColumnSeen(c.skyX), c.column);
    }
}

struct FarCase {
    int16_t skyX, skyY;
    int column, row;
};

// The far texel is taken relative to three quarters of the sky position
// (16-bit product, truncating division), so it moves a quarter texel per
// sky unit.
TEST_P(CeilingPass, FarLayerScrollsByAQuarter) {
    const FarCase cases[] = {
        {0, 0, 64, 61},     {1, 0, 65, 61},  {-1, 0, 63, 61}, {3, 0, 65, 61}, {4, 0, 65, 61},
        {5, 0, 66, 61},     {-4, 0, 63, 61}, {-5, 0, 62, 61}, {0, 5, 64, 63}, {0, -5, 64, 59},
        {20001, 0, 72, 61}, {0, 20001, 64, 69},  // 3 x 20001 wraps to -5533
    };
    for (const FarCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sky (" << c.skyX << ", " << c.skyY << ")");
        EXPECT_EQ(farCoordinateSeen(c.skyX, c.skyY, false), c.column);
        EXPECT_EQ(farCoordinateSeen(c.skyX, c.skyY, true), c.row);
    }
}

// The ceiling covers the row at the limit itself, unlike the floor.
TEST_P(CeilingPass, DrawsFromTheLimitUpAndInsideTheWindow) {
    storeSky([](int, int) { return 0; }, [](int, int) { return 5; });
    auto& limit = rig.resources().limits.ceilingLimit;
    limit[10] = 30;
    limit[20] = 83;
    limit[21] = 84;
    limit[22] = 500;
    limit[1] = 1;
    draw(0, 0);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int i = 84 - y;
            const bool inWindow = x >= 1 && x <= 223 && i >= 1 && i <= 83;
            const bool drawn = inWindow && i >= limit[static_cast<size_t>(x)];
            ASSERT_EQ(rig.screen().at(x, y), drawn ? 224 + 5 : kUntouched) << "at (" << x << ", " << y << ")";
        }
    }
}

CELLVIEW_ON_BOTH_PATHS(CeilingPass);

}  // namespace
}  // namespace cellview
