// Page 0, the default door: oak planks, strap hinges, studs and ring handles.
// Column 0 and column 127 are the hinge edges; the leaves meet between
// columns 63 and 64.
#include "art/art_common.h"
#include "art/default_art.h"

namespace cellview::art {

namespace {

constexpr uint32_t kDoorSeed = 0xD00Bu;
constexpr int kPlank = 16;  // plank seams fall on the wall joints' columns
constexpr int kStrapTops[] = {15, 103};
constexpr int kStrapHeight = 7;
constexpr int kStrapEnd = 57;   // distance from the hinge where a strap ends
constexpr int kRingX = 53;      // distance of the ring's centre from the hinge
constexpr int kRingY = 70;
constexpr int kRingOuter = 36;  // squared radii of the ring
constexpr int kRingInner = 13;

int woodIntensity(int u, int v) {
    const int plank = u / kPlank;
    const int x = u % kPlank;
    const auto plankSeed = kDoorSeed + static_cast<uint32_t>(plank);
    int i = 14 + static_cast<int>(hash3(plank, 1, kDoorSeed) % 4u);
    i += (fractalNoise(u, v, 4, 32, plankSeed) - 128) / 16;
    // Fine grain lines running down the plank and wandering a little.
    const int wander = (tiledNoise(u, v, 16, 32, plankSeed + 50) - 128) / 12;
    const int line = (x * 4 + wander + 64) % 11;
    if (line < 2) i -= 2;
    else if (line == 2) i -= 1;
    if (x == 1) i += 2;
    if (x == 14) i -= 2;
    if (x == 15) i = 5;
    if (x == 0) i = 7;
    if (u == 0 || u == 127) i = 4;
    if (u == 63 || u == 64) i = 3;
    if (v <= 1) i -= 3;
    if (v >= 118) i -= (v - 116) / 3;
    return clampTo(i, 2, 28);
}

// A nail head driven through each plank between the straps.
bool nailColour(int hingeDistance, int v, uint8_t& out) {
    if (hingeDistance % kPlank != 8 || hingeDistance > kStrapEnd) return false;
    for (int row : {46, 82}) {
        if (v == row) out = colour(kGrey, 20);
        else if (v == row + 1) out = colour(kGrey, 8);
        else continue;
        return true;
    }
    return false;
}

// Whether a texel lies on one of the strap hinges, and on which of its rows;
// the straps taper to a point at their far end.
bool onStrap(int hingeDistance, int v, int& row) {
    for (int top : kStrapTops) {
        row = v - top;
        if (row < 0 || row >= kStrapHeight) continue;
        const int taper = hingeDistance - (kStrapEnd - 6);
        const int half = kStrapHeight / 2;
        if (taper > 0 && (row < taper * half / 6 || kStrapHeight - 1 - row < taper * half / 6)) return false;
        if (hingeDistance > kStrapEnd) return false;
        return true;
    }
    return false;
}

uint8_t strapColour(int hingeDistance, int row, int v) {
    if (row == 0) return colour(kGrey, 17);
    if (row == kStrapHeight - 1) return colour(kGrey, 4);
    // A domed stud on every plank, lit from the upper left.
    const int sx = hingeDistance % kPlank;
    const bool studs = hingeDistance < kStrapEnd - 4;
    if (studs && (sx == 7 || sx == 8) && (row == 2 || row == 3))
        return colour(kGrey, sx == 7 && row == 2 ? 26 : 16);
    if (studs && ((row == 4 && (sx == 8 || sx == 9)) || (row == 3 && sx == 9))) return colour(kGrey, 5);
    return colour(kGrey, 10 + (hashByte(hingeDistance, v, kDoorSeed + 3) - 128) / 100);
}

// The ring handle hanging from its rose; returns false off the handle.
bool ringColour(int hingeDistance, int v, uint8_t& out) {
    const int dx = hingeDistance - kRingX;
    const int roseY = kRingY - 7;
    const int rose = dx * dx + (v - roseY) * (v - roseY);
    if (rose <= 5) {
        out = colour(kGrey, rose <= 1 ? 18 : 9);
        return true;
    }
    const int dy = v - kRingY;
    const int r = dx * dx + dy * dy;
    if (r > kRingOuter || r < kRingInner) return false;
    // Lit from the upper left: brighter where the ring faces up and outward.
    const int lit = (-dx - dy) * 2;
    out = colour(kBrass, 18 + lit / 3 + (r < 20 ? -3 : 0));
    return true;
}

bool ringShadow(int hingeDistance, int v) {
    const int dx = hingeDistance - kRingX - 1;
    const int dy = v - kRingY - 2;
    const int r = dx * dx + dy * dy;
    return r <= kRingOuter && r >= kRingInner;
}

}  // namespace

void drawDoor(TexturePage& page) {
    for (int v = 0; v < kPageSide; ++v)
        for (int u = 0; u < kPageSide; ++u) {
            // Both leaves mirror each other about the meeting edge.
            const int hingeDistance = u < 64 ? u : 127 - u;
            int row = 0;
            uint8_t c = 0;
            if (onStrap(hingeDistance, v, row)) {
                c = strapColour(hingeDistance, row, v);
            } else if (!ringColour(hingeDistance, v, c) && !nailColour(hingeDistance, v, c)) {
                int i = woodIntensity(u, v);
                int above = 0;
                if (onStrap(hingeDistance, v - 1, above) || ringShadow(hingeDistance, v)) i -= 5;
                c = colour(kWood, i);
            }
            page.at(u, v) = c;
        }
}

}  // namespace cellview::art
