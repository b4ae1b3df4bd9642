// The icon blitter: clipping, transparency, the two modes and the pick.
#include <gtest/gtest.h>

#include <utility>

#include "render/icon_pass.h"
#include "support/drawing_paths.h"
#include "support/pass_rig.h"

namespace cellview {
namespace {

using testing::PassRig;

constexpr uint8_t kUntouched = 3;
constexpr int16_t kNoPointer = -100;

// Page 4 holds at (u, v) the colour 1 + (u mod 16) + 16 (v mod 8): every texel is
// opaque and tells where it came from.
int iconColour(int u, int v) { return 1 + u % 16 + 16 * (v % 8); }

class IconPass : public testing::BothPaths {
protected:
    IconPass() {
        rig.fillScreen(kUntouched);
        rig.storePage(kHudPage, iconColour);
    }

    // The pick as the frame loop keeps it: the blit's pickId after a hit.
    int16_t draw(const IconBlit& blit, int16_t pointerX = kNoPointer, int16_t pointerY = kNoPointer,
                 int16_t pickedBefore = 0) {
        rig.view.pointerX = pointerX;
        rig.view.pointerY = pointerY;
        PassContext ctx = rig.context();
        return drawIcon(ctx, blit) ? blit.pickId : pickedBefore;
    }

    static IconBlit iconAt(int16_t x, int16_t y, uint8_t mode = Opaque, int16_t pickId = 0) {
        return IconBlit{pickId, kHudPage, 0, 80, 15, 15, x, y, mode};
    }

    // Every pixel outside the rectangle [x0, x1] x [y0, y1] is untouched and
    // every one inside shows icon texel (x - dstX, y - dstY).
    void expectIconOnlyIn(int16_t dstX, int16_t dstY, int x0, int x1, int y0, int y1) {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                const int expected = inside ? iconColour(x - dstX, 80 + y - dstY) : kUntouched;
                ASSERT_EQ(rig.screen().at(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(rig.screen().pixels[kScreenBytes], kUntouched);
    }

    PassRig rig{GetParam()};
};

TEST_P(IconPass, ClipsAtTheLeftEdgeWithoutWrapping) {
    draw(iconAt(-8, 50));
    expectIconOnlyIn(-8, 50, 0, 7, 50, 65);
}

TEST_P(IconPass, ClipsAtTheTopEdge) {
    draw(iconAt(100, -8));
    expectIconOnlyIn(100, -8, 100, 115, 0, 7);
}

TEST_P(IconPass, ClipsBeyondTheLastRowAndColumn) {
    draw(iconAt(312, 192));
    expectIconOnlyIn(312, 192, 312, 319, 192, 199);
}

TEST_P(IconPass, TransparentTexelsAreNeitherDrawnNorPicked) {
    rig.storePage(kHudPage, [](int u, int v) { return (u + v) % 2 == 0 ? 0 : 70; });
    for (const uint8_t mode : {uint8_t{Opaque}, uint8_t{Blend}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{mode});
        rig.fillScreen(kUntouched);
        // (40, 20) is texel (0, 80), transparent; (41, 20) is opaque.
        EXPECT_EQ(draw(iconAt(40, 20, mode, 9), 40, 20, -5), -5);
        EXPECT_EQ(rig.screen().at(40, 20), kUntouched);
        EXPECT_EQ(draw(iconAt(40, 20, mode, 9), 41, 20), 9);
    }
}

TEST_P(IconPass, PicksOnlyExactlyUnderThePointer) {
    EXPECT_EQ(draw(iconAt(40, 20, Opaque, 4), 55, 35), 4);  // the bottom-right pixel
    EXPECT_EQ(draw(iconAt(40, 20, Opaque, 4), 56, 35), 0);
    EXPECT_EQ(draw(iconAt(40, 20, Opaque, 4), 40, 19), 0);
}

// Later icons lie on top and report their own pick id, whatever its value.
TEST_P(IconPass, OverlappingIconsReportTheLaterOne) {
    for (const auto& [first, second] : {std::pair<int16_t, int16_t>{4, 6}, {6, 4}}) {
        int16_t picked = draw(iconAt(40, 20, Opaque, first), 50, 30);
        picked = draw(iconAt(45, 25, Opaque, second), 50, 30, picked);
        EXPECT_EQ(picked, second);
        EXPECT_EQ(rig.screen().at(50, 30), iconColour(5, 85));
    }
}

struct BlendCase {
    uint8_t texel, under, mode, expected;
};

// Blend keeps the icon's ramp and averages the intensities, truncated.
TEST_P(IconPass, BlendAveragesIntensitiesInTheIconsRamp) {
    const BlendCase cases[] = {
        {70, 128 + 21, Blend, 77}, {70, 21, Blend, 77},   {31, 31, Blend, 31},  {33, 0, Blend, 32},
        {255, 224, Blend, 239},    {224, 31, Blend, 239}, {70, 149, Opaque, 70}, {70, 149, 2, 70},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "texel " << int{c.texel} << " over " << int{c.under} << " mode "
                                          << int{c.mode});
        rig.fillScreen(c.under);
        rig.storePage(kHudPage, [&](int, int) { return c.texel; });
        draw(iconAt(40, 20, c.mode));
        EXPECT_EQ(rig.screen().at(47, 27), c.expected);
    }
}

// The page is fetched on every call, whatever the working buffer held.
TEST_P(IconPass, DrawsFromThePageItNames) {
    rig.storePage(2, [](int, int) { return 99; });
    rig.resources().texturePage.texels.fill(11);
    draw(IconBlit{0, 2, 0, 0, 3, 3, 10, 10, Opaque});
    EXPECT_EQ(rig.screen().at(12, 12), 99);
    draw(iconAt(10, 10));
    EXPECT_EQ(rig.screen().at(12, 12), iconColour(2, 82));
}

// A rectangle reaching past the page's right edge reads nothing from beyond it.
TEST_P(IconPass, TexelsBeyondThePageAreTransparent) {
    draw(IconBlit{0, kHudPage, 120, 0, 15, 0, 10, 10, Opaque});
    EXPECT_EQ(rig.screen().at(17, 10), iconColour(127, 0));
    EXPECT_EQ(rig.screen().at(18, 10), kUntouched);
    EXPECT_EQ(rig.screen().at(25, 10), kUntouched);
}

CELLVIEW_ON_BOTH_PATHS(IconPass);

}  // namespace
}  // namespace cellview
