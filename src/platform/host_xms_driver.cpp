// The host-memory extended-memory driver.
#include "platform/host_xms_driver.h"

#include <algorithm>
#include <cstring>

namespace cellview {

HostXmsDriver::HostXmsDriver(uint32_t largestFreeKiB) : freeKiB_(largestFreeKiB) {}

bool HostXmsDriver::installed() { return freeKiB_ != 0; }

// Any far address with a non-zero segment will do: nothing ever jumps there.
uint32_t HostXmsDriver::entryPoint() { return freeKiB_ != 0 ? 0xC000'0000u : 0u; }

uint16_t HostXmsDriver::queryLargestFreeKiB() { return static_cast<uint16_t>(std::min<uint32_t>(freeKiB_, 0xFFFF)); }

uint16_t HostXmsDriver::allocate(uint16_t sizeKiB) {
    if (freeKiB_ == 0 || sizeKiB > freeKiB_ || nextHandle_ == 0) return 0;
    freeKiB_ -= sizeKiB;
    const uint16_t handle = nextHandle_++;
    blocks_[handle].assign(static_cast<size_t>(sizeKiB) * 1024, 0);
    return handle;
}

bool HostXmsDriver::free(uint16_t handle) {
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return false;
    freeKiB_ += static_cast<uint32_t>(it->second.size() / 1024);
    blocks_.erase(it);
    return true;
}

bool HostXmsDriver::move(const XmsMoveRecord& record) {
    if (record.length % 2 != 0) return false;
    // One side is extended memory, the other a conventional buffer; the
    // caller vouches for the conventional side, the driver checks its own.
    const bool toXms = record.sourceHandle == 0;
    const uint16_t handle = toXms ? record.destHandle : record.sourceHandle;
    const uint32_t offset = toXms ? record.destOffset : record.sourceOffset;
    if (handle == 0 || (toXms ? record.sourcePointer == nullptr : record.destPointer == nullptr)) return false;
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return false;
    Memory& memory = it->second;
    if (offset > memory.size() || record.length > memory.size() - offset) return false;
    if (toXms) std::memcpy(memory.data() + offset, record.sourcePointer, record.length);
    else std::memcpy(record.destPointer, memory.data() + offset, record.length);
    return true;
}

std::span<const uint8_t> HostXmsDriver::memory(uint16_t handle) const {
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) return {};
    return {it->second.data(), it->second.size()};
}

}  // namespace cellview
