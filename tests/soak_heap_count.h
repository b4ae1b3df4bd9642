// What the test program holds on the heap through operator new, for the soak's
// check that an hour of play does not grow it.
#pragma once

#include <cstdint>

namespace cellview::testing {

// Blocks of a texture page's size and more are counted apart: the lazily
// prepared wall pages are such blocks.
inline constexpr int64_t kLargeBlockBytes = 16384;

struct HeapFigures {
    int64_t liveBytes = 0;  // bytes held and not yet deleted
    int64_t liveBlocks = 0;
    int64_t allocations = 0;  // every operator new so far
    int64_t largeLiveBytes = 0;
    int64_t largeLiveBlocks = 0;
    int64_t largeAllocations = 0;
};

HeapFigures heapFigures();

}  // namespace cellview::testing
