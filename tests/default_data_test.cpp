// Tests of the generated default data files.
// Sizes, repeatability, the palette's ramps and the places the renderer
// relies on being transparent, opaque or in range.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/asset_files.h"
#include "support/test_support.h"

namespace cellview {
namespace {

constexpr int kHudPage = 4;

int texel(const DataFiles& files, int page, int u, int v) {
    return files.texturePages[static_cast<size_t>(page * kPageBytes + v * kPageSide + u)];
}

int component(const DataFiles& files, int colour, int c) { return files.palette[static_cast<size_t>(colour * 3 + c)]; }

int brightness(const DataFiles& files, int colour) {
    return component(files, colour, 0) + component(files, colour, 1) + component(files, colour, 2);
}

TEST(DefaultData, HasTheFileSizes) {
    const DataFiles& files = testing::defaultData();
    EXPECT_EQ(files.texturePages.size(), static_cast<size_t>(kTexturePageCount) * kPageBytes);
    EXPECT_EQ(files.palette.size(), kPaletteRecordBytes);
    EXPECT_EQ(files.background.size(), kBackgroundRecordBytes);
}

TEST(DefaultData, IsTheSameOnEveryGeneration) {
    const DataFiles a = generateDefaultData();
    const DataFiles b = generateDefaultData();
    EXPECT_EQ(a.texturePages, b.texturePages);
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.background, b.background);
}

// Shading moves a colour toward intensity 0 of its ramp, so every ramp must
// run from near black up to a bright shade without ever getting darker.
TEST(DefaultData, PaletteRampsRiseFromNearBlack) {
    const DataFiles& files = testing::defaultData();
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k) EXPECT_LE(component(files, c, k), 63) << "colour " << c;
    for (int ramp = 0; ramp < 8; ++ramp) {
        const int base = ramp * 32;
        EXPECT_LE(brightness(files, base), 30) << "ramp " << ramp;
        EXPECT_GE(brightness(files, base + 31), 120) << "ramp " << ramp;
        for (int i = 1; i < 32; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_GE(component(files, base + i, k), component(files, base + i - 1, k)) << "colour " << base + i;
    }
    EXPECT_EQ(files.palette[768], 0);
}

TEST(DefaultData, SkyRampIsBlueAndTheTextColourReadsOnBlack) {
    const DataFiles& files = testing::defaultData();
    EXPECT_GT(component(files, 224, 2), component(files, 224, 0));
    EXPECT_GT(component(files, 224, 2), component(files, 224, 1));
    EXPECT_GE(brightness(files, 255), 170);
    EXPECT_GE(brightness(files, 15), 60);
    EXPECT_EQ(brightness(files, 0), 0);
}

// The relief filter stores s / 3 + 128 modulo 256; heights must stay gentle
// enough that no edge wraps around into the opposite light.
TEST(DefaultData, ReliefSourceNeverWraps) {
    const DataFiles& files = testing::defaultData();
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            auto at = [&](int du) { return texel(files, kReliefSourcePage, (u + du) & 127, v); };
            const int s = at(-2) + 2 * at(-1) - 2 * at(1) - at(2);
            ASSERT_LE(s / 3, 127) << u << "," << v;
            ASSERT_GE(s / 3, -128) << u << "," << v;
        }
}

struct Rect {
    const char* name;
    int left, top, width, height;
};

// Each picture on page 4 is drawn with colour 0 transparent: it must have
// both transparent and opaque texels, and its corners must be clear.
TEST(DefaultData, HudPicturesHaveTransparentSurroundings) {
    const DataFiles& files = testing::defaultData();
    const Rect pictures[] = {
        {"object", 0, 64, 64, 16}, {"icon", 0, 80, 16, 16},    {"arrow", 64, 0, 16, 16},
        {"hand", 64, 16, 16, 16},  {"turning", 64, 32, 16, 16},
    };
    for (const Rect& r : pictures) {
        int opaque = 0;
        for (int v = r.top; v < r.top + r.height; ++v)
            for (int u = r.left; u < r.left + r.width; ++u) opaque += texel(files, kHudPage, u, v) != 0;
        EXPECT_GT(opaque, r.width * r.height / 8) << r.name;
        EXPECT_LT(opaque, r.width * r.height) << r.name;
        EXPECT_EQ(texel(files, kHudPage, r.left + r.width - 1, r.top + r.height - 1), 0) << r.name;
    }
}

// The pointer's own pixel is part of what is drawn: the arrow's tip at its
// top-left texel, the hand's fingertip two rows down (the hand is drawn two
// rows above the pointer), the centre of the centred images.
TEST(DefaultData, PointerHotSpotsAreOpaque) {
    const DataFiles& files = testing::defaultData();
    EXPECT_NE(texel(files, kHudPage, 64, 0), 0);
    EXPECT_NE(texel(files, kHudPage, 64, 18), 0);
    EXPECT_NE(texel(files, kHudPage, 64 + 8, 32 + 8), 0);
    EXPECT_NE(texel(files, kHudPage, 8, 80 + 8), 0);
    // The object stands on the floor: its picture reaches the bottom row.
    int bottom = 0;
    for (int u = 0; u < 64; ++u) bottom += texel(files, kHudPage, u, 79) != 0;
    EXPECT_GT(bottom, 0);
}

// The compass writes texels below 223 over the panel and leaves the panel
// showing where the dial has 223 or more: a disc inside, a surround outside.
TEST(DefaultData, CompassDialIsADiscInsideAnOpenSurround) {
    const DataFiles& files = testing::defaultData();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int dx = 2 * x - 63;
            const int dy = 2 * y - 63;
            const int r2 = dx * dx + dy * dy;
            const int t = texel(files, kHudPage, x, y);
            if (r2 <= 60 * 60) {
                EXPECT_LT(t, 223) << x << "," << y;
            } else if (r2 > 64 * 64) {
                EXPECT_GE(t, 223) << x << "," << y;
            }
        }
}

// Only a texel's intensity counts on the sky pages: the far layer must stay a
// lit background, the near layer mostly dark with some bright cloud.
TEST(DefaultData, SkyLayersKeepTheirIntensities) {
    const DataFiles& files = testing::defaultData();
    int farLowest = 31;
    int nearDark = 0;
    int nearBright = 0;
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            farLowest = std::min(farLowest, texel(files, 7, u, v) % 32);
            const int n = texel(files, 6, u, v) % 32;
            nearDark += n <= 6;
            nearBright += n >= 24;
        }
    EXPECT_GE(farLowest, 8);
    EXPECT_GT(nearDark, kPageBytes / 2);
    EXPECT_GT(nearBright, kPageBytes / 50);
}

TEST(DefaultData, PanelKeepsTheCompassSurroundAndTextSlot) {
    const DataFiles& files = testing::defaultData();
    auto pixel = [&](int x, int y) { return files.background[static_cast<size_t>(y * 320 + x)]; };
    // Below 32 the compass would write even its surround's texels.
    for (int y = 177; y <= 195; ++y)
        for (int x = 80; x <= 143; ++x) ASSERT_GE(pixel(x, y), 32) << x << "," << y;
    // The frame-rate line is drawn in colour 15 on colour 0 from column 0.
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 72; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(files.background[64000], 0);
}

}  // namespace
}  // namespace cellview
