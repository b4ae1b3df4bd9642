// The row helpers of the floor and ceiling passes that are not inlined.
#include "render/row_walk.h"

#include "common/wide_loops.h"

namespace cellview {

CELLVIEW_WIDE_LOOP uint16_t highestLimitIn(const uint16_t* limit, ColumnRange range) {
    uint16_t highest = 0;
    for (int k = range.first; k <= range.last; ++k) highest = std::max(highest, limit[k]);
    return highest;
}

}  // namespace cellview
