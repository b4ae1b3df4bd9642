// Replaces every form of global operator new and delete with counting ones
// over the C library's heap. Every variant is replaced, so that no block is ever
// taken by one allocator and given back to another (which AddressSanitizer
// would rightly report). Linked into the soak suite only.
#include "soak_heap_count.h"

#include <atomic>
#include <cstddef>
#include <new>

#include "soak_heap_blocks.h"

namespace {

// The allocator has nowhere else to keep its figures; constinit makes them
// ready before the first allocation of the program.
struct Tally {
    // Bytes are the usable size blockBytes reports, which can exceed what was asked for; the
    // counters are atomic because operator new may run on several threads at once.
    std::atomic<int64_t> liveBytes{0};
    std::atomic<int64_t> liveBlocks{0};
    // Never goes down, so the difference between two readings counts the blocks made in between,
    // even those already freed.
    std::atomic<int64_t> allocations{0};

    void taken(int64_t bytes) {
        // Relaxed order is enough: each counter is a sum of its own and no other data is published
        // through it.
        liveBytes.fetch_add(bytes, std::memory_order_relaxed);
        liveBlocks.fetch_add(1, std::memory_order_relaxed);
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    void given(int64_t bytes) {
        liveBytes.fetch_sub(bytes, std::memory_order_relaxed);
        liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    }
};
// Large blocks are counted here too, so the figures for small blocks are all minus large.
constinit Tally all;
constinit Tally large;

void taken(void* p) {
    const auto bytes = static_cast<int64_t>(cellview::testing::blockBytes(p));
    all.taken(bytes);
    // given() repeats this test on the same blockBytes figure, so a block leaves the tallies it
    // entered: 16384 bytes count in both, 16383 only in all.
    if (bytes >= cellview::testing::kLargeBlockBytes) large.taken(bytes);
}

void given(void* p) {
    const auto bytes = static_cast<int64_t>(cellview::testing::blockBytes(p));
    all.given(bytes);
    if (bytes >= cellview::testing::kLargeBlockBytes) large.given(bytes);
}

void* take(std::size_t size, std::size_t alignment) {
    // new of zero bytes must yield a non-null pointer, but malloc(0) may return null, which
    // takeOrThrow would turn into bad_alloc.
    void* p = cellview::testing::takeBlock(size == 0 ? 1 : size, alignment);
    if (p) taken(p);
    return p;
}

void* takeOrThrow(std::size_t size, std::size_t alignment) {
    void* p = take(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

void give(void* p) noexcept {
    // Deleting null is legal and was never counted; blockBytes may read a header just before the
    // block.
    if (!p) return;
    // Must come before giveBlock, since the size is read from the block itself.
    given(p);
    cellview::testing::giveBlock(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);
std::size_t bytes(std::align_val_t a) { return static_cast<std::size_t>(a); }

}  // namespace

namespace cellview::testing {

HeapFigures heapFigures() {
    // Six separate loads, so allocations on another thread may fall between them; reading
    // allocates nothing and leaves the figures undisturbed.
    return HeapFigures{all.liveBytes.load(),   all.liveBlocks.load(),   all.allocations.load(),
                       large.liveBytes.load(), large.liveBlocks.load(), large.allocations.load()};
}

}  // namespace cellview::testing

void* operator new(std::size_t n) { return takeOrThrow(n, kPlain); }
void* operator new[](std::size_t n) { return takeOrThrow(n, kPlain); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return take(n, kPlain); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return take(n, kPlain); }
void* operator new(std::size_t n, std::align_val_t a) { return takeOrThrow(n, bytes(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return takeOrThrow(n, bytes(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return take(n, bytes(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return take(n, bytes(a)); }

void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
// The size passed in is ignored: taken() added the usable size, and subtracting the requested one
// would make liveBytes drift.
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give(p); }
// The alignment is not needed either, as giveBlock takes back blocks of any alignment.
void operator delete(void* p, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { give(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { give(p); }
