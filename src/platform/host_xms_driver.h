// An extended-memory driver over host memory, for every backend: it behaves
// like the real driver, refusing moves the real one refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/xms.h"

namespace cellview {

class HostXmsDriver final : public XmsDriver {
public:
    // The largest free block the driver reports, in KiB; 0 means that no
    // driver is installed at all.
    explicit HostXmsDriver(uint32_t largestFreeKiB = kDefaultFreeKiB);

    static constexpr uint32_t kDefaultFreeKiB = 16384;

    bool installed() override;
    uint32_t entryPoint() override;
    uint16_t queryLargestFreeKiB() override;
    uint16_t allocate(uint16_t sizeKiB) override;
    bool free(uint16_t handle) override;
    bool move(const XmsMoveRecord& record) override;

    // The memory behind a handle, for tests; null for an unknown handle.
    const std::vector<uint8_t>* memory(uint16_t handle) const;

private:
    uint32_t freeKiB_;
    uint16_t nextHandle_ = 1;
    std::map<uint16_t, std::vector<uint8_t>> blocks_;
};

}  // namespace cellview
