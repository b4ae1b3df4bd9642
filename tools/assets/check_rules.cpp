// The content checks of cellview-assets check.
#include "check_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "lone_pixels.h"
#include "palette_text.h"
#include "picture_roles.h"
#include "ramp_fit.h"
#include "render/frame_buffers.h"

namespace cellview {

namespace {

// Below this lightness every colour looks black (a colour table of zeros, or
// one read as 8-bit values divided by far too much).
constexpr double kBlackUpTo = 0.2;
// Below this chroma a colour shows no tint.
constexpr double kGreyUpTo = 0.02;
// A few lone texels pass unseen; this many make a speckle.
constexpr int kLoneTexelsSeen = 16;

// Names a ramp by its number and its 32 colours: ramp 2 gives "ramp 2 (colours 64..95)".
std::string rampName(int ramp) {
    return "ramp " + std::to_string(ramp) + " (colours " + std::to_string(ramp * 32) + ".." +
           std::to_string(ramp * 32 + 31) + ")";
}

// Entries take three bytes each, so colour 10 starts at byte 30. The index is not checked: callers
// keep it within 0..255 and pass a palette of at least 768 bytes.
double lightness(const std::vector<uint8_t>& palette, int colour) {
    return entryColour(palette.data() + static_cast<size_t>(colour) * 3).L;
}

// Stops at the first texel that is not 0. The region has to lie within the page, and one without
// width or height would count as empty.
bool allZero(const uint8_t* page, const HudRegion& r) {
    for (int v = r.y; v < r.y + r.height; ++v)
        for (int u = r.x; u < r.x + r.width; ++u)
            if (page[v * kPageSide + u] != 0) return false;
    return true;
}

// Reduces every texel to the intensity its layer shows and collects the different results. Ramps
// do not matter here: texels 33 and 65 both show 1 in the near layer and 0 in the far one, so a
// page of varied texels can still turn out flat.
void checkSkyLayer(const uint8_t* page, const std::string& name, bool halved, std::vector<std::string>& warnings) {
    std::set<int> shown;
    for (int i = 0; i < kPageBytes; ++i) shown.insert(halved ? (page[i] % 32) / 2 : page[i] % 32);
    const std::string rule =
        halved ? "(the far layer shows (texel mod 32) div 2)" : "(the near layer shows texel mod 32)";
    // A single shown value means no pattern. Zero is split off because such a layer contributes
    // nothing, while any other single value still adds an even tone.
    if (shown.size() == 1 && *shown.begin() == 0)
        warnings.push_back(name + ": every texel shows intensity 0 " + rule +
                           ", so this layer adds nothing to the sky");
    else if (shown.size() == 1)
        warnings.push_back(name + ": every texel shows intensity " + std::to_string(*shown.begin()) + " " + rule +
                           ", so this layer is flat: one colour with no pattern");
}

// Reports at most one finding per ramp. The walk starts at the second colour so that each is
// compared with the one before it and never with a colour of the previous ramp.
void checkRamp(const std::vector<uint8_t>& palette, int ramp, std::vector<std::string>& warnings) {
    const std::string name = "NORM.PAL: " + rampName(ramp);
    for (int c = ramp * 32 + 1; c < ramp * 32 + 32; ++c) {
        // Equal neighbours pass; only a real drop in lightness counts.
        if (lightness(palette, c) >= lightness(palette, c - 1)) continue;
        warnings.push_back(name + " does not run from dark to bright: colour " + std::to_string(c) +
                           " is darker than colour " + std::to_string(c - 1) +
                           "; the shading darkens a colour by moving it towards colour " +
                           std::to_string(ramp * 32) + ", so lightness must rise with the intensity 0..31");
        // One drop is enough to report, and leaving here also keeps the test below for ramps that
        // never fall.
        return;
    }
    // No step fell if this is reached, so the last colour can be no lighter than the first only
    // when all 32 are equally light.
    if (lightness(palette, ramp * 32 + 31) <= lightness(palette, ramp * 32))
        warnings.push_back(name + " does not rise in lightness: colour " + std::to_string(ramp * 32 + 31) +
                           " is no lighter than colour " + std::to_string(ramp * 32) +
                           ", so shading and relief leave its colours as they are");
}

// True when the whole palette is black, which makes every other finding moot.
bool checkWholePalette(const std::vector<uint8_t>& palette, std::vector<std::string>& warnings) {
    // Both maxima run over all 256 colours, so a single light or tinted entry is enough to prevent
    // the matching warning. The tint is the distance from the grey axis, the hypotenuse of a and
    // b.
    double lightest = 0.0;
    double mostTinted = 0.0;
    for (int c = 0; c < 256; ++c) {
        const Lab colour = entryColour(palette.data() + static_cast<size_t>(c) * 3);
        lightest = std::max(lightest, colour.L);
        mostTinted = std::max(mostTinted, std::hypot(colour.a, colour.b));
    }
    if (lightest < kBlackUpTo) {
        warnings.push_back("NORM.PAL: every colour is black or nearly so, so the engine shows a dark screen; the "
                           "components run 0..63, not 0..255");
        // Ends before the grey test and makes the caller skip the ramps, since a black palette
        // would otherwise collect further warnings with the same cause.
        return true;
    }
    if (mostTinted < kGreyUpTo)
        warnings.push_back("NORM.PAL: every colour is grey, so every picture shows without colour");
    // A grey palette also returns false: its ramps can still rise or fall in lightness, so they
    // are worth checking.
    return false;
}

}  // namespace

void checkPalette(const std::vector<uint8_t>& palette, std::vector<std::string>& warnings) {
    if (!checkWholePalette(palette, warnings))
        for (int ramp = 0; ramp < 8; ++ramp) checkRamp(palette, ramp, warnings);
    // Runs for a black palette too, because it looks at the raw components and not at the ramps.
    // An empty text means there is nothing to report.
    const std::string finding = aboveScaleFinding(palette.data());
    if (!finding.empty()) warnings.push_back("NORM.PAL: " + finding);
}

// Each region brings its own place and the end of its sentence, so a new region needs no change
// here. A single texel other than 0 silences the warning for its region.
void checkHudPage(const uint8_t* page, std::vector<std::string>& warnings) {
    for (const HudRegion& r : hudRegions()) {
        if (!allZero(page, r)) continue;
        warnings.push_back("page 4: the " + std::string(r.name) + " (" + std::to_string(r.width) + " x " +
                           std::to_string(r.height) + " at " + std::to_string(r.x) + ", " + std::to_string(r.y) +
                           ") holds only colour 0, so " + r.consequenceIfEmpty);
    }
}

void checkSkyPages(const uint8_t* nearPage, const uint8_t* farPage, std::vector<std::string>& warnings) {
    checkSkyLayer(nearPage, "page 6 (near sky)", false, warnings);
    checkSkyLayer(farPage, "page 7 (far sky)", true, warnings);
}

// Counts lone texels for each ramp separately in one pass over the page, then warns ramp by ramp.
// Ten in one ramp and ten in another stay below the limit of 16, although the page holds twenty.
void checkLoneTexels(const uint8_t* page, int pageNumber, std::vector<std::string>& warnings) {
    std::array<int, 8> count{};
    std::array<int, 8> first{};
    for (int y = 0; y < kPageSide; ++y)
        for (int x = 0; x < kPageSide; ++x) {
            if (!aloneInRamp(page, x, y)) continue;
            const int ramp = page[y * kPageSide + x] / 32;
            // The count is tested before it grows, so only the first hit of a ramp stores its
            // position. Row and column share one number, which the message takes apart again with
            // division and remainder.
            if (count[static_cast<size_t>(ramp)]++ == 0) first[static_cast<size_t>(ramp)] = y * kPageSide + x;
        }
    for (int ramp = 0; ramp < 8; ++ramp) {
        const auto r = static_cast<size_t>(ramp);
        if (count[r] < kLoneTexelsSeen) continue;
        warnings.push_back("page " + std::to_string(pageNumber) + ": " + std::to_string(count[r]) + " texels lie in " +
                           rampName(ramp) + " while none of their neighbours does (the first at " +
                           std::to_string(first[r] % kPageSide) + ", " + std::to_string(first[r] / kPageSide) +
                           "); shading and relief move each texel along its own ramp, so they shade differently "
                           "from the texels around them and show as specks");
    }
}

}  // namespace cellview
