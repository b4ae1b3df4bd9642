// Extended memory: the driver layer (detection and the five driver functions
// the texture store needs) over a replaceable driver backend.
//
// Called from the main flow only: start-up detects the driver once; the
// texture store (texture_store.h) is the only other caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview {

// The one move structure of the layer, filled completely before every move.
// Handle 0 means conventional memory, addressed by the pointer field.
struct XmsMoveRecord {
    uint32_t length = 0;
    uint16_t sourceHandle = 0;
    uint32_t sourceOffset = 0;
    const uint8_t* sourcePointer = nullptr;
    uint16_t destHandle = 0;
    uint32_t destOffset = 0;
    uint8_t* destPointer = nullptr;
};

// What an extended-memory driver offers. A backend answers the multiplex
// installation check and then serves the driver functions; every function
// reports failure as 0 / false, as the real driver does in AX.
class XmsDriver {
public:
    virtual ~XmsDriver() = default;
    // Multiplex 4300h / 4310h: whether a driver is installed, and its far
    // entry point (segment in the upper 16 bits; segment 0 means none).
    virtual bool installed() = 0;
    virtual uint32_t entryPoint() = 0;
    // Function 08h: the largest free block in KiB.
    virtual uint16_t queryLargestFreeKiB() = 0;
    // Function 09h: a new handle of sizeKiB, or 0.
    virtual uint16_t allocate(uint16_t sizeKiB) = 0;
    // Function 0Ah.
    virtual bool free(uint16_t handle) = 0;
    // Function 0Bh: refused (nothing changes) for an odd length, an unknown
    // handle or a range outside the handle's memory.
    virtual bool move(const XmsMoveRecord& record) = 0;
};

// The driver layer's own state and operations. Every operation detects lazily
// when no entry is known yet, and fails without any driver call when there is
// no driver.
class XmsLayer {
public:
    explicit XmsLayer(XmsDriver& driver) : driver_(driver) {}

    // Start-up: forget any entry point (the layer's reset).
    void reset() { xmsEntry_ = 0; }
    bool xmsDetect();
    uint16_t xmsLargestFree();
    uint16_t xmsAllocate(uint16_t sizeKiB);
    bool xmsFree(uint16_t handle);
    bool xmsCopyToXms(const uint8_t* source, uint32_t length, uint16_t destHandle, uint32_t destOffset);
    bool xmsCopyFromXms(uint16_t sourceHandle, uint32_t sourceOffset, uint32_t length, uint8_t* destination);

    uint32_t xmsEntry() const { return xmsEntry_; }

private:
    bool entryKnown();

    XmsDriver& driver_;
    uint32_t xmsEntry_ = 0;
    XmsMoveRecord moveRecord_{};
};

}  // namespace cellview
