// XmsBlockStore: equal blocks in one extended-memory handle, copied whole to
// and from a caller's buffer. The engine has one, textureStore: ten blocks of
// 16384 bytes, block n = texture page n.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/xms.h"

namespace cellview {

class XmsBlockStore {
public:
    // `xmsPresent` is the result of detection at start-up; every operation
    // tests it first.
    XmsBlockStore(XmsLayer& xms, const bool& xmsPresent) : xms_(xms), xmsPresent_(xmsPresent) {}

    // Size check and allocation; `allocated` tells the caller whether it worked.
    void init(int32_t blockCount, int32_t blockSize);
    void release();
    // Failed moves are silent: the destination stays as the driver left it.
    void storeBlock(int32_t n, const uint8_t* buffer);
    void loadBlock(int32_t n, uint8_t* buffer);

    bool allocated() const { return allocated_; }
    uint16_t handle() const { return handle_; }
    int32_t blockCount() const { return blockCount_; }
    int32_t blockSize() const { return blockSize_; }
    // Changes whenever stored blocks may have changed, so that copies taken
    // earlier can tell they are stale.
    uint32_t generation() const { return generation_; }

private:
    XmsLayer& xms_;
    const bool& xmsPresent_;
    uint16_t handle_ = 0;
    int32_t blockCount_ = 0;
    int32_t blockSize_ = 0;
    bool allocated_ = false;
    uint32_t generation_ = 0;
};

}  // namespace cellview
