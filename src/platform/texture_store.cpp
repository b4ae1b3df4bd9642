// The block store over one extended-memory handle.
#include "platform/texture_store.h"

#include "common/fixed_math.h"

namespace cellview {

// Keeps equal blocks in one extended-memory handle. Until init succeeds, and again after release,
// storing and loading do nothing. Every init, and each release or store that passes the checks,
// advances the generation, so copies tagged with an older value count as stale.
void XmsBlockStore::init(int32_t blockCount, int32_t blockSize) {
    allocated_ = false;
    ++generation_;
    if (!xmsPresent_) return;
    // Ten blocks of 16384 bytes are 163840 bytes, so 160 KiB.
    const int32_t needKiB = divTrunc(mul32(blockCount, blockSize), 1024);
    // The free size is unsigned 0..65535 and equality passes.
    if (static_cast<int32_t>(xms_.xmsLargestFree()) < needKiB) return;
    const uint16_t handle = xms_.xmsAllocate(static_cast<uint16_t>(needKiB));
    if (handle == 0) return;
    handle_ = handle;
    allocated_ = true;
    blockCount_ = blockCount;
    blockSize_ = blockSize;
}

void XmsBlockStore::release() {
    if (!xmsPresent_ || !allocated_) return;
    // Cleared whatever xmsFree returns, so a second release does nothing.
    allocated_ = false;
    ++generation_;
    xms_.xmsFree(handle_);
}

void XmsBlockStore::storeBlock(int32_t n, const uint8_t* buffer) {
    if (!xmsPresent_ || !allocated_) return;
    ++generation_;
    // Block 3 of 16384 bytes starts at offset 49152.
    xms_.xmsCopyToXms(buffer, static_cast<uint32_t>(blockSize_), handle_, static_cast<uint32_t>(mul32(blockSize_, n)));
}

void XmsBlockStore::loadBlock(int32_t n, uint8_t* buffer) {
    if (!xmsPresent_ || !allocated_) return;
    xms_.xmsCopyFromXms(handle_, static_cast<uint32_t>(mul32(blockSize_, n)), static_cast<uint32_t>(blockSize_), buffer);
}

}  // namespace cellview
