// The linear walk of the floor and ceiling passes across one screen row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/fixed_math.h"
#include "render/view_geometry.h"

namespace cellview {

// The world position (16.16 view units from the player's cell corner) of the
// current column and the step from one column to the next.
struct RowWalk {
    int32_t u = 0;
    int32_t v = 0;
    int32_t du = 0;
    int32_t dv = 0;

    // The walk moves before each pixel, so column 1 is one step in from the
    // row's left end.
    void step() {
        u = add32(u, du);
        v = add32(v, dv);
    }
    int16_t ui() const { return intPart(u); }
    int16_t vi() const { return intPart(v); }
};

// A row at `depth` in front of the origin, from lateral -halfWidth to
// +halfWidth, cut into 224 equal steps. A point at lateral l and depth d lies
// at l * (sin, cos) + d * (cos, -sin); every sum wraps modulo 2^32.
constexpr RowWalk rowWalkFor(int16_t originX, int16_t originY, int16_t depth, int16_t halfWidth,
                             ViewRotation rotation) {
    const int32_t sn = rotation.viewSin;
    const int32_t cs = rotation.viewCos;
    const int32_t dcs = mul32(depth, cs);
    const int32_t dsn = mul32(depth, sn);
    const int32_t left = -halfWidth;
    const int32_t right = halfWidth;
    const int32_t u0 = add32(add32(mul32(left, sn), dcs), toFixed(originX));
    const int32_t v0 = add32(sub32(mul32(left, cs), dsn), toFixed(originY));
    const int32_t u1 = add32(add32(mul32(right, sn), dcs), toFixed(originX));
    const int32_t v1 = add32(sub32(mul32(right, cs), dsn), toFixed(originY));
    return RowWalk{u0, v0, divTrunc(sub32(u1, u0), kRowSteps), divTrunc(sub32(v1, v0), kRowSteps)};
}

// The columns first..last of a row between the leftmost and the rightmost
// column that shows it; empty when first > last.
struct ColumnRange {
    int first = kViewFirstColumn;
    int last = kViewLastColumn;
};
// `within` is a range no narrower than the answer: the passes go from the
// outermost row towards the horizon, where walls hide ever more columns, so
// each row's range lies inside the one before and the scans add up to one
// sweep of the window per frame.
template <typename Shows>
ColumnRange columnsShowing(Shows shows, ColumnRange within = {}) {
    ColumnRange range = within;
    while (range.first <= range.last && !shows(range.first)) ++range.first;
    while (range.last >= range.first && !shows(range.last)) --range.last;
    return range;
}

// The lowest and the highest column limit of the window: rows beyond the
// highest need no test per pixel, rows short of the lowest no drawing.
struct LimitSpan {
    uint16_t lowest = 0;
    uint16_t highest = 0;
};
inline LimitSpan limitSpanOf(const uint16_t* limit) {
    const auto [lowest, highest] = std::minmax_element(limit + kViewFirstColumn, limit + kViewLastColumn + 1);
    return LimitSpan{*lowest, *highest};
}

// The highest column limit over `range` (0 when it is empty): a row no
// higher than it is hidden in no column of its range, so it needs no test
// per pixel even where walls reach into other columns.
uint16_t highestLimitIn(const uint16_t* limit, ColumnRange range);

// The walk at column k: k steps from the row's left end, as a column loop
// reaches it.
constexpr RowWalk walkAt(RowWalk walk, int k) {
    walk.u = add32(walk.u, mul32(k, walk.du));
    walk.v = add32(walk.v, mul32(k, walk.dv));
    return walk;
}

}  // namespace cellview
