// The compass dial, the 64 x 64 square at the top left of page 4.
// A dark disc of radius 31 with ticks, the four letters and a brass rim; all
// around it texels of 223 or above, which the compass never writes over the
// panel's own colours.
#include "art/art_common.h"
#include "art/hud_parts.h"

#include <array>
#include <string_view>

namespace cellview::art {

namespace {

// Geometry in half-texel units around the dial's centre, the corner shared by
// texels (31, 31) and (32, 32) about which the compass turns the dial.
constexpr int kRimOuter = 62;  // 31 texels
constexpr int kRimInner = 58;
constexpr uint8_t kOutside = 255;

// cos of 0, 15, ..., 90 degrees times 1024, for the tick directions.
constexpr std::array<int, 7> kCos15 = {1024, 989, 887, 724, 512, 265, 0};

// Direction k * 15 degrees clockwise from north, times 1024, y pointing down.
void tickDirection(int k, int& dx, int& dy) {
    const int quadrant = k / 6;
    const int step = k % 6;
    const int s = kCos15[static_cast<size_t>(6 - step)];  // sin of step * 15
    const int c = kCos15[static_cast<size_t>(step)];
    const int xs[4] = {s, c, -s, -c};
    const int ys[4] = {-c, s, c, -s};
    dx = xs[quadrant];
    dy = ys[quadrant];
}

// How bright the tick through (px, py) is, 0 where there is none.
int tickIntensity(int px, int py) {
    for (int k = 0; k < 24; ++k) {
        int dx = 0, dy = 0;
        tickDirection(k, dx, dy);
        const int along = px * dx + py * dy;
        int across = px * dy - py * dx;
        if (across < 0) across = -across;
        const bool cardinal = k % 6 == 0;
        const bool major = k % 3 == 0;
        const int inner = cardinal ? 46 : (major ? 48 : 50);
        const int halfWidth = cardinal ? 1536 : 1100;
        if (along >= inner * 1024 && along <= 57 * 1024 && across <= halfWidth)
            return cardinal ? 30 : (major ? 26 : 20);
    }
    return 0;
}

// Letters 5 texels across and 6 glyph rows, each row two texels deep
// radially, because the compass window squeezes the radial direction to half.
constexpr std::array<std::string_view, 6> kLetterN = {"X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"};
constexpr std::array<std::string_view, 6> kLetterE = {"XXXXX", "X....", "XXXX.", "X....", "X....", "XXXXX"};
constexpr std::array<std::string_view, 6> kLetterS = {".XXXX", "X....", ".XXX.", "....X", "....X", "XXXX."};
constexpr std::array<std::string_view, 6> kLetterW = {"X...X", "X...X", "X.X.X", "X.X.X", "XX.XX", "X...X"};
constexpr int kLetterOuter = 23;  // texels from the centre to a letter's top

// Draws a letter whose top points along (ox, oy), one of the four axes; its
// right-hand side then points along (-oy, ox).
void drawLetter(TexturePage& page, const std::array<std::string_view, 6>& glyph, int ox, int oy, uint8_t ink) {
    const int rx = -oy;
    const int ry = ox;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col) {
            if (glyph[static_cast<size_t>(row)][static_cast<size_t>(col)] != 'X') continue;
            for (int half = 0; half < 2; ++half) {
                // Radial index from the centre (the letter's top outermost)
                // and tangential index about the axis; the texel's centre lies
                // at 32 + o (radial + 1/2) + r (tangential + 1/2).
                const int radial = kLetterOuter - 1 - (row * 2 + half);
                const int tangential = col - 2;
                const int x = (64 + ox * (2 * radial + 1) + rx * (2 * tangential + 1)) / 2;
                const int y = (64 + oy * (2 * radial + 1) + ry * (2 * tangential + 1)) / 2;
                page.at(x, y) = ink;
            }
        }
}

}  // namespace

void drawCompassDial(TexturePage& page) {
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int px = 2 * x - 63;
            const int py = 2 * y - 63;
            const int r2 = px * px + py * py;
            uint8_t c = kOutside;
            if (r2 <= kRimOuter * kRimOuter) {
                if (r2 > kRimInner * kRimInner) {
                    // The rim: bright in its middle, darker toward both edges.
                    const int r = isqrt(r2);
                    c = colour(kBrass, r >= 61 ? 13 : (r <= 59 ? 17 : 24));
                } else {
                    const int tick = tickIntensity(px, py);
                    const int r = isqrt(r2);
                    c = tick ? colour(kGrey, tick) : colour(kSteel, 5 - r / 24);
                    if (r2 <= 36) c = colour(kBrass, r2 <= 8 ? 26 : 16);
                }
            }
            page.at(x, y) = c;
        }
    drawLetter(page, kLetterN, 0, -1, colour(kBrick, 27));
    drawLetter(page, kLetterE, 1, 0, colour(kGrey, 28));
    drawLetter(page, kLetterS, 0, 1, colour(kGrey, 28));
    drawLetter(page, kLetterW, -1, 0, colour(kGrey, 28));
}

}  // namespace cellview::art
