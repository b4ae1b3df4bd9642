// The extended-memory driver layer and the block store over it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "support/counting_xms_driver.h"

namespace cellview {
namespace {

using CountingDriver = testing::CountingXmsDriver;

// Checks the block store, the layer under it and the host driver, largely by counting the calls
// that reach the driver. The rig stacks a store on a layer on a counting driver with a chosen
// amount of free memory, so a test can tell a request stopped early from one the driver refused.
// The last tests use the driver and the layer without the store.
struct StoreRig {
    explicit StoreRig(uint32_t freeKiB) : driver(freeKiB), layer(driver) {
        layer.reset();
        present = layer.xmsDetect();
        // Drops what reset and detection counted, so a test sees only the calls it causes.
        driver.calls = 0;
    }
    // The layer is built from the driver, and the store from the layer and the flag, so the
    // declarations must keep this order.
    CountingDriver driver;
    XmsLayer layer;
    bool present = false;
    XmsBlockStore store{layer, present};
};

// 10 blocks of 16384 bytes are 163840 bytes, exactly 160 KiB. With 159 free, the store gives up
// without asking the driver to allocate.
TEST(XmsBlockStore, SizeCheckPassesAtExactlyTheNeed) {
    StoreRig exact(160);
    exact.store.init(10, 16384);
    EXPECT_TRUE(exact.store.allocated());
    EXPECT_EQ(exact.driver.lastAllocationKiB, 160);

    StoreRig shortOne(159);
    shortOne.store.init(10, 16384);
    EXPECT_FALSE(shortOne.store.allocated());
    EXPECT_EQ(shortOne.driver.allocations, 0);
}

// 3 * 1000 bytes is about 2.93 KiB, and the fraction is dropped, giving 2.
TEST(XmsBlockStore, RequestsTheTruncatedKiB) {
    StoreRig rig(100);
    rig.store.init(3, 1000);
    EXPECT_TRUE(rig.store.allocated());
    EXPECT_EQ(rig.driver.lastAllocationKiB, 2);
}

TEST(XmsBlockStore, WithoutADriverNothingCallsIt) {
    StoreRig rig(0);
    EXPECT_FALSE(rig.present);
    std::vector<uint8_t> buffer(16384, 7);
    rig.store.init(10, 16384);
    rig.store.storeBlock(0, buffer.data());
    rig.store.loadBlock(0, buffer.data());
    rig.store.release();
    EXPECT_FALSE(rig.store.allocated());
    EXPECT_EQ(rig.driver.calls, 0);
    EXPECT_EQ(buffer[0], 7);
}

TEST(XmsBlockStore, BlocksRoundTripAndDoNotOverlap) {
    StoreRig rig(16384);
    rig.store.init(10, 16384);
    std::vector<uint8_t> a(16384), b(16384), out(16384);
    // The two patterns add up to 255 at each index, so they differ in every byte and a mix-up of
    // blocks shows.
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<uint8_t>(i);
        b[i] = static_cast<uint8_t>(255 - i % 256);
    }
    rig.store.storeBlock(0, a.data());
    rig.store.storeBlock(1, b.data());
    rig.store.loadBlock(0, out.data());
    EXPECT_EQ(out, a);
    rig.store.loadBlock(1, out.data());
    EXPECT_EQ(out, b);
    const std::span<const uint8_t> memory = rig.driver.inner.memory(rig.store.handle());
    EXPECT_EQ(memory[16384 + 5], b[5]);
}

TEST(XmsBlockStore, MovesOutsideTheHandleChangeNothing) {
    StoreRig rig(16384);
    rig.store.init(10, 16384);
    std::vector<uint8_t> buffer(16384, 9);
    // Blocks 0 to 9 exist, so 10 is the first past the end. Three numbers, each loaded and stored,
    // make the 6 moves.
    for (int n : {10, -1, 100000}) {
        rig.store.loadBlock(n, buffer.data());
        EXPECT_EQ(buffer, std::vector<uint8_t>(16384, 9)) << n;
        rig.store.storeBlock(n, buffer.data());
    }
    EXPECT_EQ(rig.driver.moves, 6);  // each was attempted and refused
}

TEST(HostXmsDriver, RefusesOddLengthsAndUnknownHandles) {
    HostXmsDriver driver(64);
    const uint16_t handle = driver.allocate(1);
    std::vector<uint8_t> buffer(1024, 3);
    XmsMoveRecord odd{1023, 0, 0, buffer.data(), handle, 0, nullptr};
    EXPECT_FALSE(driver.move(odd));
    XmsMoveRecord unknown{1024, 0, 0, buffer.data(), static_cast<uint16_t>(handle + 1), 0, nullptr};
    EXPECT_FALSE(driver.move(unknown));
    // The handle holds 1024 bytes, and a move starting at 2 would end at 1026.
    XmsMoveRecord beyond{1024, 0, 0, buffer.data(), handle, 2, nullptr};
    EXPECT_FALSE(driver.move(beyond));
    EXPECT_EQ(driver.memory(handle)[0], 0);
    XmsMoveRecord fits{1024, 0, 0, buffer.data(), handle, 0, nullptr};
    EXPECT_TRUE(driver.move(fits));
    EXPECT_EQ(driver.memory(handle)[1023], 3);
}

TEST(XmsBlockStore, ReleaseFreesOnce) {
    StoreRig rig(16384);
    rig.store.release();  // not allocated yet
    rig.store.init(10, 16384);
    rig.store.release();
    rig.store.release();
    EXPECT_EQ(rig.driver.frees, 1);
    EXPECT_FALSE(rig.store.allocated());
}

TEST(XmsLayer, DetectsLazilyAndOnlyWithADriver) {
    CountingDriver driver(16384);
    XmsLayer layer(driver);
    EXPECT_EQ(layer.xmsLargestFree(), 16384);  // detection runs first
    EXPECT_NE(layer.xmsEntry(), 0u);
    CountingDriver none(0);
    XmsLayer empty(none);
    EXPECT_EQ(empty.xmsLargestFree(), 0);
    // The layer answers 0 by itself, passing neither request on.
    EXPECT_EQ(empty.xmsAllocate(1), 0);
    EXPECT_EQ(none.queries + none.allocations, 0);
}

}  // namespace
}  // namespace cellview
