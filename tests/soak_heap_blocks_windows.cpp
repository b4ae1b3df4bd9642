// Heap blocks on Windows: aligned blocks need _aligned_free, which plain
// blocks may not be given to, so every block is an aligned one and keeps its
// size and alignment just before it.
#include "soak_heap_blocks.h"

#include <algorithm>
#include <malloc.h>

namespace cellview::testing {

namespace {

struct Header {
    std::size_t size;
    std::size_t alignment;
};
// A whole alignment (at least 16 bytes) in front keeps the block aligned and
// holds the header.
Header& headerOf(void* block) { return static_cast<Header*>(block)[-1]; }

}  // namespace

void* takeBlock(std::size_t size, std::size_t alignment) {
    alignment = std::max({alignment, alignof(std::max_align_t), sizeof(Header)});
    auto* raw = static_cast<char*>(_aligned_malloc(size + alignment, alignment));
    if (!raw) return nullptr;
    void* block = raw + alignment;
    headerOf(block) = Header{size, alignment};
    return block;
}

std::size_t blockBytes(void* block) { return headerOf(block).size; }

void giveBlock(void* block) { _aligned_free(static_cast<char*>(block) - headerOf(block).alignment); }

}  // namespace cellview::testing
