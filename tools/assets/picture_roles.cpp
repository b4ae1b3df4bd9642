// The engine's use of every picture pixel, as import and check need it.
#include "picture_roles.h"

#include <array>

#include "assets/asset_files.h"
#include "render/frame_buffers.h"
#include "render/render_context.h"
#include "render/view_geometry.h"

namespace cellview {

namespace {

// Holds the rules that tie a picture's pixels to what the engine shows. A page number gives a
// kind, and kind and position give a role: the set of texels allowed there, a fixed texel for
// transparent pixels, and whether the pixel is seen. The candidate lists pair each allowed texel
// with the colour it shows, and shownColour computes that same colour from a texel, so the two
// must be changed together. The lists and regions are built once, on first use, and handed out by
// reference.
constexpr int kDialSide = 64;
constexpr int kFirstSeeThrough = 223;  // dial texels the compass leaves out over the panel
// Lies in the see-through range from 223 up, so transparentByNumber reads a texel stored with it
// as transparent again.
constexpr uint8_t kSeeThrough = 255;
constexpr int kSkyBase = 224;          // the sky shows in ramp 7
// The panel under the compass window.
constexpr int kCompassLeft = 80;
// Both ends belong to the window: 80 to 143 is 64 columns, the width of the dial.
constexpr int kCompassRight = 143;
constexpr int kCompassTop = 177;
constexpr int kCompassBottom = 195;
constexpr int kFirstLitPanel = 32;
// Rows 1..167 around the horizon row.
constexpr int kViewTop = kViewCentreRow - kViewRowOffsets;
constexpr int kViewBottom = kViewCentreRow + kViewRowOffsets;

bool inDial(int x, int y) { return x < kDialSide && y < kDialSide; }

// The counter is an int because a uint8_t could never pass a `last` of 255 and the loop would not
// end.
std::vector<Candidate> range(int first, int last) {
    std::vector<Candidate> list;
    for (int t = first; t <= last; ++t) list.push_back({static_cast<uint8_t>(t), static_cast<uint8_t>(t)});
    return list;
}

// For k = 5 the near list holds texel 229 showing 229, the far list texel 234 showing 229. The far
// list takes even texels only, since an odd one would show the same colour as the even one before
// it.
std::vector<Candidate> skyList(bool far) {
    std::vector<Candidate> list;
    for (int k = 0; k < (far ? 16 : 32); ++k)
        list.push_back({static_cast<uint8_t>(kSkyBase + (far ? 2 * k : k)), static_cast<uint8_t>(kSkyBase + k)});
    return list;
}

}  // namespace

// Never gives Background, which is a picture of its own and not a page.
PictureKind pageKind(int page) {
    switch (page) {
        case kReliefSourcePage: return PictureKind::Heights;
        case kHudPage: return PictureKind::Hud;
        case kSkyNearPage: return PictureKind::NearSky;
        case kSkyFarPage: return PictureKind::FarSky;
        default: return PictureKind::Texture;
    }
}

const std::vector<HudRegion>& hudRegions() {
    static const std::vector<HudRegion> regions = {
        {"compass dial", 0, 0, 64, 64, "the compass shows a blank patch of colour 0"},
        {"object sprite", 0, 64, 64, 16, "objects in the world are invisible and cannot be taken up"},
        {"object icon", 0, 80, 16, 16,
         "carried and parked objects are invisible, and parked ones cannot be taken up again"},
        {"arrow pointer", 64, 0, 16, 16, "the pointer is invisible"},
        {"hand pointer", 64, 16, 16, 16, "the pointer vanishes over things that can be taken up"},
        {"turning pointer", 64, 32, 16, 16, "the pointer vanishes while the view is turned"},
    };
    return regions;
}

// The same number can mean opposite things: 0 is a visible colour in the dial and transparent
// elsewhere, while 230 is the reverse.
bool transparentByNumber(int x, int y, uint8_t number) {
    return inDial(x, y) ? number >= kFirstSeeThrough : number == 0;
}

PixelRole pixelRole(PictureKind kind, int x, int y, bool transparent) {
    PixelRole role;
    switch (kind) {
        case PictureKind::Texture: break;
        case PictureKind::Heights: role.shown = false; break;
        case PictureKind::NearSky: role.candidates = Candidates::NearSky; break;
        case PictureKind::FarSky: role.candidates = Candidates::FarSky; break;
        case PictureKind::Background:
            // The bounds are inclusive. The compass window starts at row 177, below the view's
            // last row 167, so its pixels stay shown.
            role.shown = !(x >= kViewFirstColumn && x <= kViewLastColumn && y >= kViewTop && y <= kViewBottom);
            if (x >= kCompassLeft && x <= kCompassRight && y >= kCompassTop && y <= kCompassBottom)
                role.candidates = Candidates::UnderCompass;
            break;
        case PictureKind::Hud: {
            // Starts hidden and becomes shown only inside one of the regions, so paint between
            // them isn't measured.
            role.shown = false;
            for (const HudRegion& r : hudRegions())
                if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) role.shown = true;
            role.candidates = inDial(x, y) ? Candidates::Dial : Candidates::Opaque;
            // Comes after the region test, because a transparent pixel is unseen even inside a
            // region.
            if (transparent) {
                role.fixed = true;
                role.texel = inDial(x, y) ? kSeeThrough : 0;
                role.shown = false;
            }
            break;
        }
    }
    return role;
}

uint8_t shownColour(PictureKind kind, uint8_t texel) {
    if (kind == PictureKind::NearSky) return static_cast<uint8_t>(kSkyBase + texel % 32);
    // Remainder and division come before the sum: texel 77 gives 77 % 32 = 13, then 13 / 2 = 6, so
    // colour 230. The near sky would show 237.
    if (kind == PictureKind::FarSky) return static_cast<uint8_t>(kSkyBase + texel % 32 / 2);
    return texel;
}

int shownRamp(PictureKind kind, uint8_t texel) {
    return kind == PictureKind::Heights ? -1 : shownColour(kind, texel) / 32;
}

const std::vector<Candidate>& candidateList(Candidates set) {
    static const std::array<std::vector<Candidate>, 6> lists = {
        range(0, 255), range(1, 255), range(0, kFirstSeeThrough - 1), range(kFirstLitPanel, 255),
        skyList(false), skyList(true),
    };
    // The value of the enum is the index, so the lists must stand in the order in which Candidates
    // declares its values.
    return lists[static_cast<size_t>(set)];
}

}  // namespace cellview
