// Heap blocks on POSIX systems: malloc, aligned_alloc and free share one heap.
#include "soak_heap_blocks.h"

#include <cstdlib>
#include <malloc.h>

namespace cellview::testing {

void* takeBlock(std::size_t size, std::size_t alignment) {
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

std::size_t blockBytes(void* block) { return malloc_usable_size(block); }
void giveBlock(void* block) { std::free(block); }

}  // namespace cellview::testing
