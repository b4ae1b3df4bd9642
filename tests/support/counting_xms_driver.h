// An extended-memory driver over host memory that counts every call made to
// it, for tests of who calls the driver and how often.
#pragma once

#include <cstdint>

#include "platform/host_xms_driver.h"

namespace cellview::testing {

class CountingXmsDriver final : public XmsDriver {
public:
    explicit CountingXmsDriver(uint32_t freeKiB = HostXmsDriver::kDefaultFreeKiB) : inner(freeKiB) {}
    bool installed() override { return ++calls, inner.installed(); }
    uint32_t entryPoint() override { return ++calls, inner.entryPoint(); }
    uint16_t queryLargestFreeKiB() override { return ++calls, ++queries, inner.queryLargestFreeKiB(); }
    uint16_t allocate(uint16_t kib) override {
        ++calls;
        ++allocations;
        lastAllocationKiB = kib;
        return inner.allocate(kib);
    }
    bool free(uint16_t handle) override { return ++calls, ++frees, inner.free(handle); }
    bool move(const XmsMoveRecord& r) override {
        ++calls;
        ++moves;
        if (r.sourceHandle != 0) ++fetches;  // out of extended memory
        return inner.move(r);
    }

    HostXmsDriver inner;
    int calls = 0, queries = 0, allocations = 0, frees = 0, moves = 0, fetches = 0;
    uint16_t lastAllocationKiB = 0;
};

}  // namespace cellview::testing
