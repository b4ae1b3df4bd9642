// Page 4: the compass dial, the object's picture and icon, and the pointers.
// Colour 0 is transparent wherever sprites and icons are drawn, so outlines
// use the darkest grey instead.
#include "art/art_common.h"
#include "art/default_art.h"
#include "art/hud_parts.h"
#include "render/hud_page.h"

namespace cellview::art {

namespace {

constexpr uint32_t kChestSeed = 0xC4E5u;
constexpr uint8_t kOutline = colour(kGrey, 1);

// The silhouette, which drawObjectPicture uses both to skip texels and to find the rim by asking
// about neighbours, so it must also answer for coordinates just outside the picture. The rows are
// symmetric: a left bound and its matching right bound add up to 63. Row 0 is empty and row 15
// holds just the two feet.
bool insideChest(int x, int y) {
    if (y < 1 || y > 15) return false;
    if (y == 1) return x >= 4 && x <= 59;
    if (y == 2) return x >= 2 && x <= 61;
    if (y <= 5) return x >= 1 && x <= 62;
    if (y <= 14) return x >= 2 && x <= 61;
    return (x >= 3 && x <= 7) || (x >= 56 && x <= 60);
}

// A long, low chest of oak with brass straps, corners and lock.
uint8_t chestTexel(int x, int y) {
    const int grain = (tiledNoise(x, y, 16, 2, kChestSeed) - 128) / 60;
    const bool strap = (x >= 11 && x <= 13) || (x >= 50 && x <= 52);
    const bool corner = (y <= 5 && (x <= 3 || x >= 60)) || (y > 5 && (x <= 4 || x >= 59));
    const bool lock = x >= 28 && x <= 35 && y >= 4 && y <= 11;
    // From here the first match wins, so the order decides what lies in front: the lock interrupts
    // the lid's lip at row 5, and the lip in turn runs across the straps and corners.
    if (y == 15) return colour(kWood, 5);
    if (lock) {
        if ((x == 31 || x == 32) && y >= 7 && y <= 9) return colour(kGrey, 2);
        if (y == 4 || x == 28) return colour(kBrass, 27);
        if (y == 11 || x == 35) return colour(kBrass, 12);
        return colour(kBrass, 20);
    }
    if (y == 5) return colour(kBrass, strap || corner ? 26 : 21);
    if (strap || corner) {
        const bool rivet = strap && (x == 12 || x == 51) && (y == 3 || y == 8 || y == 12);
        if (rivet) return colour(kBrass, 29);
        const int edge = (x == 11 || x == 50 || x == 1 || x == 2 || x == 59 || x == 60) ? 5 : 0;
        // Brass starts at 15, gains 5 on the listed edge columns and 3 on the lid, and loses 4
        // near the base: column 11 gives 23 at row 4 but 16 at row 13.
        return colour(kBrass, 15 + edge + (y <= 4 ? 3 : 0) - (y >= 13 ? 4 : 0));
    }
    if (y == 6) return colour(kWood, 6);
    // Before the grain is added, the lid falls from 20 at row 1 to 14 at row 4.
    if (y <= 4) return colour(kWood, 22 - 2 * y + grain);
    if (y == 10) return colour(kWood, 9);
    if (y == 14) return colour(kWood, 8);
    return colour(kWood, 15 + grain - (y == 13 ? 2 : 0));
}

void drawObjectPicture(TexturePage& page) {
    for (int y = 0; y < kObjectSprite.height; ++y)
        for (int x = 0; x < kObjectSprite.width; ++x) {
            // Skipped texels keep the 0 that drawHudPage filled in, and so stay transparent.
            if (!insideChest(x, y)) continue;
            uint8_t c = chestTexel(x, y);
            // A darker rim keeps the shape readable against any floor.
            const bool rim = !insideChest(x - 1, y) || !insideChest(x + 1, y) || !insideChest(x, y - 1);
            // The remainder is the intensity within a ramp of 32, and the test keeps the darkening
            // inside that ramp: brass 20 on the chest's left side becomes 16, while 6 or less
            // stays as it is. Without it, an intensity below 4 would slip into the ramp before.
            // The feet in row 15 are left alone.
            if (rim && y < 15) c = static_cast<uint8_t>(c - (c % 32 > 6 ? 4 : 0));
            page.at(kObjectSprite.left + x, kObjectSprite.top + y) = c;
        }
}

// Each character is one texel, and the list after the rows gives the letters their colours. Where
// a letter appears in both cases the capital is the brighter one, as with 21 for L against 16 for
// l. A new letter needs its own entry in the list.
void drawObjectIcon(TexturePage& page) {
    stamp(page, kObjectIcon.left, kObjectIcon.top,
          {
              "................",
              "................",
              "...oooooooooo...",
              "..oLLLLLLLLLLo..",
              ".oLLLLLLLLLLLLo.",
              ".oBllllYYllllBo.",
              ".oBllllBBllllBo.",
              ".oYYYYYbbYYYYYo.",
              ".oBWWWWkkWWWWBo.",
              ".oBWWWWBBWWWWBo.",
              ".oBwwwwwwwwwwBo.",
              ".oBWWWWWWWWWWBo.",
              ".oYYYYYYYYYYYYo.",
              ".oooooooooooooo.",
              "..oo........oo..",
              "................",
          },
          {{'o', colour(kWood, 4)},
           {'L', colour(kWood, 21)},
           {'l', colour(kWood, 16)},
           {'W', colour(kWood, 15)},
           {'w', colour(kWood, 10)},
           {'B', colour(kBrass, 19)},
           {'b', colour(kBrass, 13)},
           {'Y', colour(kBrass, 27)},
           {'k', colour(kGrey, 2)}});
}

void drawPointers(TexturePage& page) {
    // The arrow and the hand share these three inks, so a change here alters both. The turning
    // pointer takes just the outline and gives its own 'W' a brass colour, so the same letter
    // means different colours in different stamps.
    const Ink outline{'X', kOutline};
    const Ink white{'W', colour(kGrey, 30)};
    const Ink shade{'w', colour(kGrey, 22)};
    // The arrow: its tip is the hot spot at the top left.
    stamp(page, kArrowPointer.left, kArrowPointer.top,
          {
              "X...............",
              "XX..............",
              "XWX.............",
              "XWWX............",
              "XWWWX...........",
              "XWWWWX..........",
              "XWWWWWX.........",
              "XWWWWWwX........",
              "XWWWWWwwX.......",
              "XWWWWWXXXX......",
              "XWWXWwX.........",
              "XWX.XWwX........",
              "XX..XWwX........",
              "X....XWwX.......",
              ".....XWwX.......",
              "......XX........",
          },
          {outline, white, shade});
    // The hand, drawn two rows above the pointer: the fingertip's left edge
    // at row 2 is the spot that picks.
    stamp(page, kHandPointer.left, kHandPointer.top,
          {
              ".XX.............",
              "XWWX............",
              "XWWX............",
              "XWWX............",
              "XWWX............",
              "XWWXXX.XX.......",
              "XWWXWWXWWXXX....",
              "XWWXWWXWWXWWX...",
              "XWWwWWwWWXWWXX..",
              "XWWWWWWWWwWWXWX.",
              "XWWWWWWWWWWwWWX.",
              ".XWWWWWWWWWWWwX.",
              "..XWWWWWWWWWwX..",
              "...XBBBBBBBBX...",
              "...XbbbbbbbbX...",
              "...XXXXXXXXXX...",
          },
          {outline, white, shade, {'B', colour(kBrass, 24)}, {'b', colour(kBrass, 14)}});
    // Turning: a left-right double arrow, drawn centred on the pointer.
    stamp(page, kTurnPointer.left, kTurnPointer.top,
          {
              "................",
              "................",
              "................",
              "....X......X....",
              "...XX......XX...",
              "..XWX......XWX..",
              ".XWWXXXXXXXXWWX.",
              "XWWWWWWWWWWWWWWX",
              "XWWWWWWWWWWWWWWX",
              ".XWWXXXXXXXXWWX.",
              "..XWX......XWX..",
              "...XX......XX...",
              "....X......X....",
              "................",
              "................",
              "................",
          },
          {outline, {'W', colour(kBrass, 30)}});
}

}  // namespace

void drawHudPage(TexturePage& page) {
    // The clear has to come first: it would wipe anything already drawn, and the chest counts on
    // it for the transparent texels around its outline.
    page.texels.fill(0);
    drawCompassDial(page);
    drawObjectPicture(page);
    drawObjectIcon(page);
    drawPointers(page);
}

}  // namespace cellview::art
