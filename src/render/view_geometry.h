// The view window, the units and projection constants, and the rotation into
// view space that the wall and sprite passes share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/fixed_math.h"

namespace cellview {

// The 3D passes draw columns 1..223 and rows 1..167 around the horizon row.
inline constexpr int kViewFirstColumn = 1;
inline constexpr int kViewLastColumn = 223;
inline constexpr int kViewCentreRow = 84;        // viewCentreRow
inline constexpr int kViewCentreColumn = 112;    // viewCentreColumn
inline constexpr int kViewRowOffsets = 83;       // rows drawn above and below the horizon
inline constexpr double kRayCentreColumn = 111.5;
inline constexpr int kViewFocal = 180;           // viewFocal
inline constexpr int kFloorScale = 24000;        // floorScale
inline constexpr int kCeilingScale = 16000;      // ceilingScale
inline constexpr int kFloorHalfWidth = 15120;
inline constexpr int kCeilingHalfWidth = 10080;
inline constexpr int kRowSteps = 224;            // column steps across a floor or ceiling row
inline constexpr int kEyeOffsetDivisor = 2048;   // turns viewSin/viewCos into the 32-unit eye offset

// Units per map cell.
inline constexpr int kPositionPerCell = 4096;    // posX, posY
inline constexpr int kViewUnitsPerCell = 256;    // viewUnit: posX div 16
inline constexpr int kWorldUnitsPerCell = 64;    // worldUnit: objects, wall corners, floor picks
inline constexpr int kSkyUnitsPerCell = 32;      // skyUnit: the ceiling scroll

// A position inside the cell (posX, posY: 0..4095) in view units (0..255).
constexpr int16_t viewUnitsOf(int16_t position) {
    return divTrunc16(position, kPositionPerCell / kViewUnitsPerCell);
}

// Round(sin/cos(angle) * 65536): the 16.16 values the passes rotate with.
struct ViewRotation {
    int32_t viewSin = 0;
    int32_t viewCos = kFixedOne;
};
ViewRotation viewRotationFor(double angle);

// A point in view space: 16.16 lateral (positive right) and depth (positive
// in front). The ranges in use never wrap, but the sums are modulo 2^32.
struct ViewPoint {
    int32_t lateral = 0;
    int32_t depth = 0;
};

// Rotates a position relative to the eye point (view units) into view space.
constexpr ViewPoint rotateToView(int16_t x, int16_t y, int32_t viewSin, int32_t viewCos) {
    return ViewPoint{add32(mul32(x, viewSin), mul32(y, viewCos)), sub32(mul32(x, viewCos), mul32(y, viewSin))};
}

// The eye point of the wall and sprite passes: 32 view units behind the
// player, formed from the rounded 16.16 rotation with truncating division.
struct EyePoint {
    int16_t x = 0;
    int16_t y = 0;
};
constexpr EyePoint eyePointFor(int16_t px, int16_t py, int32_t viewSin, int32_t viewCos) {
    return EyePoint{wrap16(px - divTrunc(viewCos, kEyeOffsetDivisor)), wrap16(py + divTrunc(viewSin, kEyeOffsetDivisor))};
}

// The eye point of the floor and sky passes: (x - Round(32 cos angle),
// y + Round(32 sin angle)), in 16 bits. It can lie one unit away from
// eyePointFor's, which truncates; the floor and the sky are drawn from this one.
EyePoint roundedEyePointFor(int16_t x, int16_t y, double angle);

}  // namespace cellview
