// Page 4 in pixel art, as people draw it for small sprites: a 16-colour
// palette of its own, an outline round every shape, a few shades a material.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "support/test_pictures.h"

namespace cellview::testing {

namespace {

// Draws one 128 x 128 page of colour numbers and hands it back with its palette. The drawing
// functions share one canvas, which starts out all clear; each fills its shape part by part, later
// parts covering earlier ones, and then outlines its own rectangle. The outline therefore has to
// come last, and the rectangle needs a clear pixel of margin round the shape for it to show.
constexpr int kSide = 128;
constexpr double kPi = 3.14159265358979323846;

// A 16-colour palette of the kind pixel artists pick: an outline, ramps of
// three or so shades per material, white.
constexpr uint8_t kPixelPalette[16][3] = {
    {0, 0, 0},       {24, 20, 28},    {92, 54, 34},    {146, 94, 52},  {214, 164, 108}, {168, 118, 24},
    {236, 196, 64},  {252, 238, 164}, {128, 28, 40},   {212, 64, 52},  {36, 44, 110},   {64, 108, 198},
    {150, 200, 246}, {78, 80, 92},    {172, 174, 186}, {248, 248, 248},
};
// The order is that of the palette rows, since each value is written to the page as a colour
// number: kTan is 4, so it shows as row 4, {214, 164, 108}. Move a row and its name together.
enum Pixel : uint8_t {
    kClear, kOutline, kDarkWood, kWood, kTan, kDarkGold, kGold, kPale, kDarkRed, kRed, kNavy, kBlue, kSkyBlue,
    kDarkGrey, kLightGrey, kWhite,
};

struct Canvas {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kSide * kSide, kClear);
    // Pixels off the page are dropped, so shapes may overrun its edges.
    void set(int x, int y, uint8_t c) {
        if (x >= 0 && x < kSide && y >= 0 && y < kSide) pixels[static_cast<size_t>(y * kSide + x)] = c;
    }
    // Unlike set, this does not check its range, so a rectangle given to outline must lie inside
    // the page.
    uint8_t get(int x, int y) const { return pixels[static_cast<size_t>(y * kSide + x)]; }
    // Both corners are included: box(31, 31, 32, 32, c) fills four pixels.
    void box(int x0, int y0, int x1, int y1, uint8_t c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    // An outline round every drawn pixel of the rectangle that touches a clear one.
    void outline(int x0, int y0, int x1, int y1) {
        std::vector<std::pair<int, int>> edge;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                if (get(x, y) != kClear) continue;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int u = x + dx, v = y + dy;
                    // Pixels outside the rectangle do not count, so neighbouring shapes get no
                    // outline from this call. Outline pixels do not count either, which keeps the
                    // line one pixel wide. A pixel touching the shape on two sides is listed
                    // twice, which only sets it twice.
                    if (u >= x0 && u <= x1 && v >= y0 && v <= y1 && get(u, v) != kClear && get(u, v) != kOutline)
                        edge.emplace_back(x, y);
                }
            }
        for (auto [x, y] : edge) set(x, y, kOutline);
    }
};

void drawDial(Canvas& c) {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The centre of a 64-pixel square lies between pixels 31 and 32, hence 31.5. The rim
            // ends at x = 61 (distance 29.5), which leaves column 62 for the outline.
            const double r = std::hypot(x - 31.5, y - 31.5);
            // Between radius 20 and 27 the two blues alternate like a chessboard; further in the
            // face is plain navy.
            if (r <= 27) c.set(x, y, (x + y) % 2 == 0 && r > 20 ? kBlue : kNavy);
            else if (r <= 30) c.set(x, y, y < 32 ? kGold : kDarkGold);
        }
    // Eight marks, 45 degrees apart, clockwise from the top. For k = 0 the sine is 0 and the
    // cosine 1, so d from 21 to 25 gives x = 31 and y from 10 up to 6.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        for (int d = 21; d <= 25; ++d)
            c.set(static_cast<int>(31.5 + d * std::sin(a)), static_cast<int>(31.5 - d * std::cos(a)),
                  k % 2 == 0 ? kWhite : kLightGrey);
    }
    const char* n[] = {"X...X", "XX..X", "X.X.X", "X..XX", "X...X"};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (n[y][x] == 'X') c.set(29 + x, 9 + y, kRed);
    c.box(31, 31, 32, 32, kWhite);
    c.outline(0, 0, 63, 63);
}

// All measures follow from the corners, so one routine draws both sizes. For 8, 68, 55, 78 the lid
// ends at row 68 + 10 / 3 = 71, the bands are centred on columns 15 and 48, and the clasp on
// column 31.
void drawChest(Canvas& c, int x0, int y0, int x1, int y1) {
    const int lid = y0 + (y1 - y0) / 3;
    c.box(x0, y0, x1, y1, kWood);
    c.box(x0, y0, x1, lid, kTan);
    for (int x = x0; x <= x1; ++x) c.set(x, y0, kPale);
    for (int x = x0; x <= x1; ++x) c.set(x, lid + 1, kDarkWood);
    for (int y = lid + 3; y <= y1; y += 3)
        for (int x = x0; x <= x1; ++x) c.set(x, y, kDarkWood);
    // Half the width of a band, without its middle column: 47 / 16 = 2 makes bands of five pixels.
    // The small chest gets 11 / 16 = 0, which is raised to 1.
    const int band = std::max(1, (x1 - x0) / 16);
    for (int bx : {x0 + (x1 - x0) / 6, x1 - (x1 - x0) / 6}) c.box(bx - band, y0, bx + band, y1, kGold);
    const int mid = (x0 + x1) / 2;
    c.box(mid - band - 1, lid, mid + band + 1, lid + 2 * band + 2, kGold);
    c.set(mid, lid + band + 1, kOutline);
    // Drawn after the bands so that the bottom edge runs unbroken across them.
    for (int x = x0; x <= x1; ++x) c.set(x, y1, kDarkGold);
    c.outline(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
}

void drawArrow(Canvas& c, int ox, int oy) {
    // Each row is y * 2 / 3 + 1 pixels wide in whole numbers, from 1 at the tip to 8 in the last
    // row. The tip sits at offset 1, 1 to leave room for the outline.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x <= y * 2 / 3; ++x) c.set(ox + 1 + x, oy + 1 + y, kWhite);
    c.box(ox + 4, oy + 12, ox + 5, oy + 14, kWhite);
    c.outline(ox, oy, ox + 15, oy + 15);
}

void drawHand(Canvas& c, int ox, int oy) {
    c.box(ox + 5, oy + 1, ox + 7, oy + 9, kTan);
    c.box(ox + 3, oy + 7, ox + 12, oy + 14, kTan);
    for (int x = ox + 8; x <= ox + 12; x += 2) c.set(x, oy + 7, kWood);
    c.box(ox + 3, oy + 13, ox + 12, oy + 14, kWood);
    c.outline(ox, oy, ox + 15, oy + 15);
}

void drawTurning(Canvas& c, int ox, int oy) {
    c.box(ox + 7, oy + 2, ox + 8, oy + 13, kLightGrey);
    c.box(ox + 2, oy + 7, ox + 13, oy + 8, kLightGrey);
    // Each head widens by a pixel on both sides per step, 2, 4, then 6 pixels, from the ends of
    // the upright bar towards its middle.
    for (int k = 0; k < 3; ++k) {
        c.box(ox + 7 - k, oy + 2 + k, ox + 8 + k, oy + 2 + k, kDarkGrey);
        c.box(ox + 7 - k, oy + 13 - k, ox + 8 + k, oy + 13 - k, kDarkGrey);
    }
    c.outline(ox, oy, ox + 15, oy + 15);
}

}  // namespace

std::vector<uint8_t> pixelArtHudPage(std::vector<uint8_t>& palette) {
    // Replaces whatever the caller's palette held with 16 x 3 = 48 bytes.
    palette.assign(&kPixelPalette[0][0], &kPixelPalette[0][0] + 48);
    Canvas c;
    drawDial(c);
    drawChest(c, 8, 68, 55, 78);
    drawChest(c, 2, 85, 13, 93);
    drawArrow(c, 64, 0);
    drawHand(c, 64, 16);
    drawTurning(c, 64, 32);
    return c.pixels;
}

}  // namespace cellview::testing
