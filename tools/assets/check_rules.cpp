// The content checks of cellview-assets check.
#include "check_rules.h"

#include <algorithm>
#include <set>

#include "palette_text.h"
#include "render/frame_buffers.h"

namespace cellview {

namespace {

// Luma weights (per mille) on the components as the colour table shows them.
int brightness(const std::vector<uint8_t>& palette, int colour) {
    const auto shown = [&](int k) { return std::min<int>(palette[static_cast<size_t>(colour * 3 + k)], 63); };
    return 299 * shown(0) + 587 * shown(1) + 114 * shown(2);
}

std::string rampName(int ramp) {
    return "ramp " + std::to_string(ramp) + " (colours " + std::to_string(ramp * 32) + ".." +
           std::to_string(ramp * 32 + 31) + ")";
}

struct Region {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    const char* consequence;
};

constexpr Region kHudRegions[] = {
    {"compass dial", 0, 0, 64, 64, "the compass shows a blank patch of colour 0"},
    {"object sprite", 0, 64, 64, 16, "objects in the world are invisible and cannot be taken up"},
    {"object icon", 0, 80, 16, 16,
     "carried and parked objects are invisible, and parked ones cannot be taken up again"},
    {"arrow pointer", 64, 0, 16, 16, "the pointer is invisible"},
    {"hand pointer", 64, 16, 16, 16, "the pointer vanishes over things that can be taken up"},
    {"turning pointer", 64, 32, 16, 16, "the pointer vanishes while the view is turned"},
};

bool allZero(const uint8_t* page, const Region& r) {
    for (int v = r.y; v < r.y + r.height; ++v)
        for (int u = r.x; u < r.x + r.width; ++u)
            if (page[v * kPageSide + u] != 0) return false;
    return true;
}

void checkSkyLayer(const uint8_t* page, const std::string& name, bool halved, std::vector<std::string>& warnings) {
    std::set<int> shown;
    for (int i = 0; i < kPageBytes; ++i) shown.insert(halved ? (page[i] % 32) / 2 : page[i] % 32);
    const std::string rule =
        halved ? "(the far layer shows (texel mod 32) div 2)" : "(the near layer shows texel mod 32)";
    if (shown.size() == 1 && *shown.begin() == 0)
        warnings.push_back(name + ": every texel shows intensity 0 " + rule +
                           ", so this layer adds nothing to the sky");
    else if (shown.size() == 1)
        warnings.push_back(name + ": every texel shows intensity " + std::to_string(*shown.begin()) + " " + rule +
                           ", so this layer is flat: one colour with no pattern");
}

}  // namespace

void checkPalette(const std::vector<uint8_t>& palette, std::vector<std::string>& warnings) {
    for (int ramp = 0; ramp < 8; ++ramp) {
        for (int c = ramp * 32 + 1; c < ramp * 32 + 32; ++c) {
            if (brightness(palette, c) >= brightness(palette, c - 1)) continue;
            warnings.push_back("NORM.PAL: " + rampName(ramp) + " does not run from dark to bright: colour " +
                               std::to_string(c) + " is darker than colour " + std::to_string(c - 1) +
                               "; the shading darkens a colour by moving it towards colour " +
                               std::to_string(ramp * 32) + ", so brightness must rise with the intensity 0..31");
            break;
        }
    }
    const std::string finding = aboveScaleFinding(palette.data());
    if (!finding.empty()) warnings.push_back("NORM.PAL: " + finding);
}

void checkHudPage(const uint8_t* page, std::vector<std::string>& warnings) {
    for (const Region& r : kHudRegions) {
        if (!allZero(page, r)) continue;
        warnings.push_back("page 4: the " + std::string(r.name) + " (" + std::to_string(r.width) + " x " +
                           std::to_string(r.height) + " at " + std::to_string(r.x) + ", " + std::to_string(r.y) +
                           ") holds only colour 0, so " + r.consequence);
    }
}

void checkSkyPages(const uint8_t* nearPage, const uint8_t* farPage, std::vector<std::string>& warnings) {
    checkSkyLayer(nearPage, "page 6 (near sky)", false, warnings);
    checkSkyLayer(farPage, "page 7 (far sky)", true, warnings);
}

}  // namespace cellview
