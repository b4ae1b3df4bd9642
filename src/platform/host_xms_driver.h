// An extended-memory driver over host memory, for every backend: it behaves
// like the real driver, refusing moves the real one refuses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <span>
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

    // The memory behind a handle, for tests; empty for an unknown handle.
    std::span<const uint8_t> memory(uint16_t handle) const;

private:
    // Extended memory starts on a page boundary, like the buffers it is copied
    // to: copies between addresses a few bytes apart modulo 4096 run many
    // times slower on current processors.
    template <typename T>
    struct PageAligned {
        using value_type = T;
        PageAligned() = default;
        template <typename U>
        PageAligned(const PageAligned<U>&) {}
        T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t{4096})); }
        void deallocate(T* p, size_t) { ::operator delete(p, std::align_val_t{4096}); }
        bool operator==(const PageAligned&) const = default;
    };
    using Memory = std::vector<uint8_t, PageAligned<uint8_t>>;

    uint32_t freeKiB_;
    uint16_t nextHandle_ = 1;
    std::map<uint16_t, Memory> blocks_;
};

}  // namespace cellview
