// The extended-memory driver layer.
#include "platform/xms.h"

namespace cellview {

// Puts every driver operation behind entryKnown, which runs detection as long as no entry point is
// stored. Both copy directions fill the same move record and differ only in which side is a handle
// and which a pointer.
bool XmsLayer::xmsDetect() {
    uint32_t entry = 0;
    if (driver_.installed()) entry = driver_.entryPoint();
    // A failed detection keeps an entry found earlier: it stays valid.
    if (entry != 0) xmsEntry_ = entry;
    // Only the segment decides: 0xC8000010 has segment 0xC800, so a driver is present.
    return (xmsEntry_ >> 16) != 0;
}

bool XmsLayer::entryKnown() {
    // A failed detection is not remembered, so the next operation asks the driver again.
    if (xmsEntry_ == 0) return xmsDetect();
    return true;
}

uint16_t XmsLayer::xmsLargestFree() {
    if (!entryKnown()) return 0;
    return driver_.queryLargestFreeKiB();
}

uint16_t XmsLayer::xmsAllocate(uint16_t sizeKiB) {
    if (!entryKnown()) return 0;
    return driver_.allocate(sizeKiB);
}

bool XmsLayer::xmsFree(uint16_t handle) {
    if (!entryKnown()) return false;
    return driver_.free(handle);
}

bool XmsLayer::xmsCopyToXms(const uint8_t* source, uint32_t length, uint16_t destHandle, uint32_t destOffset) {
    if (!entryKnown()) return false;
    // Source handle 0 makes the driver read from the source pointer.
    moveRecord_ = XmsMoveRecord{length, 0, 0, source, destHandle, destOffset, nullptr};
    return driver_.move(moveRecord_);
}

bool XmsLayer::xmsCopyFromXms(uint16_t sourceHandle, uint32_t sourceOffset, uint32_t length, uint8_t* destination) {
    if (!entryKnown()) return false;
    moveRecord_ = XmsMoveRecord{length, sourceHandle, sourceOffset, nullptr, 0, 0, destination};
    return driver_.move(moveRecord_);
}

}  // namespace cellview
