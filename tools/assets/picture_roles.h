// How the engine uses each pixel of each picture: which colour numbers can
// stand there, which colour the engine then shows, and whether it is seen at
// all. Import, the palette maker and check all read the rules from here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cellview {

enum class PictureKind {
    Texture,     // walls, floor, doors: shaded along the texel's ramp
    Heights,     // page 3: read as heights, never shown
    Hud,         // page 4: dial, object, icon, pointers; colour 0 transparent
    NearSky,     // page 6: only texel mod 32 counts, shown in ramp 7
    FarSky,      // page 7: (texel mod 32) div 2, shown in ramp 7
    Background,  // data.gfx: shown as it is, around the view
};

PictureKind pageKind(int page);

// The regions of page 4 the engine draws from.
struct HudRegion {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    const char* consequenceIfEmpty;
};
const std::vector<HudRegion>& hudRegions();

// The colour numbers a pixel may take.
enum class Candidates {
    All,           // 0..255
    Opaque,        // 1..255: 0 would make the pixel transparent
    Dial,          // 0..222: the compass leaves 223 and above out over the panel
    UnderCompass,  // 32..255: a panel colour below 32 shows the dial's see-through parts
    NearSky,       // 224..255, intensity k as 224 + k
    FarSky,        // 224 + 2k: the far layer halves the intensity
};

struct PixelRole {
    bool fixed = false;  // the pixel is transparent: it becomes `texel`
    uint8_t texel = 0;
    Candidates candidates = Candidates::All;
    bool shown = true;  // the engine draws it (the view covers part of the background)
};

// `transparent` is what the picture says of the pixel; only page 4 heeds it.
PixelRole pixelRole(PictureKind kind, int x, int y, bool transparent);

// Whether a texel of page 4 holding `number` is transparent when the picture
// carries no transparency of its own: colour 0 outside the dial, 223 and
// above (see-through) inside it.
bool transparentByNumber(int x, int y, uint8_t number);

// The colour number the engine shows at full light for a texel.
uint8_t shownColour(PictureKind kind, uint8_t texel);

// The texels a set allows, each with the colour number it shows.
struct Candidate {
    uint8_t texel;
    uint8_t shows;
};
const std::vector<Candidate>& candidateList(Candidates set);

// The ramp a texel of this kind is shaded in; -1 for heights.
int shownRamp(PictureKind kind, uint8_t texel);

}  // namespace cellview
