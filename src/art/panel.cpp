// data.gfx, the default display panel around the view window.
// A brushed steel plate holds the view window in a brass bezel, a recessed
// tray on the right for parked objects, the compass window below the view
// and a dark slot for the frame-rate line.
#include "art/art_common.h"
#include "art/default_art.h"

namespace cellview::art {

namespace {

constexpr uint32_t kPlateSeed = 0x9A7Eu;

// The view window (overdrawn every frame) and the compass strip below it.
constexpr int kViewRight = 223;
constexpr int kViewBottom = 167;
constexpr int kDialCentreX = 111;  // the column showing the dial's centre
constexpr int kDialTop = 177;
constexpr int kDialBottom = 195;
// The frame-rate line: 8 x 8 glyphs from column 0 on the last text row.
constexpr int kSlotRight = 73;
constexpr int kSlotTop = 191;

struct Rect {
    int left, top, right, bottom;
};

void put(ScreenBuffer& s, int x, int y, uint8_t c) {
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) s.at(x, y) = c;
}

// Brushed metal: faint streaks along the rows, a little lighter toward the
// top of the screen.
int brushed(int x, int y, int base, int grain) {
    return base + (tiledNoise(x, y, 32, 2, kPlateSeed) - 128) / grain + (hashByte(x, y, kPlateSeed + 1) > 236 ? 1 : 0) +
           (kScreenHeight - y) / 100;
}

void fillPlate(ScreenBuffer& s, const Rect& r, int base, int grain) {
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x) put(s, x, y, colour(kSteel, brushed(x, y, base, grain)));
}

// A bevel of the given width around r: lit on the top and left when raised,
// on the bottom and right when sunk.
void bevel(ScreenBuffer& s, const Rect& r, int width, bool raised, int ramp, int light, int dark) {
    for (int k = 0; k < width; ++k) {
        for (int x = r.left + k; x <= r.right - k; ++x) {
            put(s, x, r.top + k, colour(ramp, raised ? light : dark));
            put(s, x, r.bottom - k, colour(ramp, raised ? dark : light));
        }
        for (int y = r.top + k + 1; y <= r.bottom - k - 1; ++y) {
            put(s, r.left + k, y, colour(ramp, raised ? light : dark));
            put(s, r.right - k, y, colour(ramp, raised ? dark : light));
        }
    }
}

// A domed rivet head lit from the upper left, 4 x 4 at (x, y).
void rivet(ScreenBuffer& s, int x, int y) {
    constexpr int kDome[4][4] = {{0, 24, 20, 0}, {24, 27, 18, 10}, {19, 17, 11, 6}, {0, 9, 6, 0}};
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx)
            if (kDome[dy][dx]) put(s, x + dx, y + dy, colour(kSteel, kDome[dy][dx]));
    put(s, x + 4, y + 2, colour(kSteel, 6));
    put(s, x + 2, y + 4, colour(kSteel, 6));
    put(s, x + 3, y + 4, colour(kSteel, 7));
}

void drawViewBezel(ScreenBuffer& s) {
    for (int y = 0; y <= kViewBottom; ++y)
        for (int x = 0; x <= kViewRight; ++x) put(s, x, y, 0);
    // Column 0 and row 0 lie outside the window but inside the bezel's lip.
    for (int x = 0; x <= kViewRight + 1; ++x) put(s, x, 0, colour(kBrass, 9));
    for (int y = 0; y <= kViewBottom + 1; ++y) put(s, 0, y, colour(kBrass, 9));
    // Right and bottom: a brass bezel rising from the glass, lit from above.
    constexpr int kBezel[6] = {8, 24, 20, 16, 11, 5};
    for (int k = 0; k < 6; ++k) {
        for (int y = 0; y <= kViewBottom + 1 + k; ++y) put(s, kViewRight + 1 + k, y, colour(kBrass, kBezel[k] - 3));
        for (int x = 0; x <= kViewRight + 1 + k; ++x) put(s, x, kViewBottom + 1 + k, colour(kBrass, kBezel[k]));
    }
    for (int y = 0; y <= kViewBottom + 7; ++y) put(s, kViewRight + 7, y, colour(kSteel, 5));
    for (int x = 0; x <= kViewRight + 7; ++x) put(s, x, kViewBottom + 7, colour(kSteel, 5));
}

// Screen pixels where the compass shows its disc, at twice the row scale:
// (2 dx)^2 + (4 dy)^2 against the disc's radius, dx and dy from its centre.
int dialDistance2(int x, int y) {
    const int dx2 = 2 * (x - kDialCentreX);
    const int dy4 = 4 * y - 769;  // four times the offset from row 192.25
    return dx2 * dx2 + dy4 * dy4;
}

void drawDialBezel(ScreenBuffer& s) {
    for (int y = kDialTop - 4; y <= kDialBottom + 3; ++y)
        for (int x = kDialCentreX - 38; x <= kDialCentreX + 38; ++x) {
            const int d2 = dialDistance2(x, y);
            if (y > kDialBottom + 1) {
                if (d2 <= 70 * 70) put(s, x, y, colour(kBrass, y == kDialBottom + 2 ? 12 : 20));
                continue;
            }
            if (d2 <= 63 * 63) put(s, x, y, colour(kSteel, 4));
            else if (d2 <= 66 * 66) put(s, x, y, colour(kBrass, 9));
            else if (d2 <= 70 * 70) put(s, x, y, colour(kBrass, (x < kDialCentreX) == (y < 186) ? 24 : 18));
            else if (d2 <= 73 * 73) put(s, x, y, colour(kBrass, 7));
        }
    // The heading mark above the dial.
    for (int k = 0; k < 3; ++k)
        for (int x = kDialCentreX - 2 + k; x <= kDialCentreX + 2 - k; ++x)
            put(s, x, kDialTop - 5 + k, colour(kBrick, k == 0 ? 18 : 26));
}

void drawTextSlot(ScreenBuffer& s) {
    for (int y = kSlotTop; y < kScreenHeight; ++y)
        for (int x = 0; x <= kSlotRight; ++x) put(s, x, y, 0);
    for (int x = 0; x <= kSlotRight + 1; ++x) put(s, x, kSlotTop - 1, colour(kSteel, 4));
    for (int y = kSlotTop - 1; y < kScreenHeight; ++y) put(s, kSlotRight + 1, y, colour(kSteel, 22));
}

void drawTray(ScreenBuffer& s, const Rect& r) {
    fillPlate(s, r, 8, 80);
    bevel(s, r, 2, false, kSteel, 21, 4);
    for (int y = r.top + 2; y <= r.bottom - 2; ++y) put(s, r.left + 2, y, colour(kSteel, 6));
    for (int x = r.left + 2; x <= r.right - 2; ++x) put(s, x, r.top + 2, colour(kSteel, 6));
}

}  // namespace

void drawPanel(ScreenBuffer& screen) {
    screen.pixels.fill(0);
    fillPlate(screen, {0, 0, kScreenWidth - 1, kScreenHeight - 1}, 12, 48);
    bevel(screen, {0, 0, kScreenWidth - 1, kScreenHeight - 1}, 1, true, kSteel, 22, 5);
    drawViewBezel(screen);
    drawTray(screen, {240, 8, 313, 191});
    drawTray(screen, {152, 181, 226, 195});
    for (int y : {14, 62, 110, 158}) {
        rivet(screen, 234, y);
        rivet(screen, 315, y);
    }
    rivet(screen, 234, 191);
    rivet(screen, 315, 191);
    rivet(screen, 146, 186);
    rivet(screen, 4, 180);
    drawDialBezel(screen);
    drawTextSlot(screen);
}

}  // namespace cellview::art
