// The C library's heap as the soak's counting allocator needs it: blocks of
// any alignment, their usable size, one way to give any of them back.
// soak_heap_blocks_posix.cpp and soak_heap_blocks_windows.cpp implement it.
#pragma once

#include <cstddef>

namespace cellview::testing {

void* takeBlock(std::size_t size, std::size_t alignment);
std::size_t blockBytes(void* block);
void giveBlock(void* block);

}  // namespace cellview::testing
