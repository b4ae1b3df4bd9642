// Page fetches that skip the copy when the buffer already holds the page.
#include <gtest/gtest.h>

#include <memory>

#include "platform/host_xms_driver.h"
#include "platform/texture_store.h"
#include "render/page_fetch.h"
#include "support/counting_xms_driver.h"

namespace cellview {
namespace {

// Counts driver moves to show when fetchPage copies a page out of the store and when it leaves the
// buffer alone. The fixture fills ten blocks, block n with bytes of n + 1, so a texel value tells
// which block it came from. The buffer and its tag go into each fetch as a pair, because the tag
// names the block the buffer holds.
struct Rig {
    Rig() : layer(driver) {
        present = layer.xmsDetect();
        store.init(10, kPageBytes);
        for (int n = 0; n < 10; ++n) {
            page->texels.fill(static_cast<uint8_t>(n + 1));
            store.storeBlock(n, page->data());
        }
        // Restarting the count here keeps the moves of the filling out of what the tests expect.
        driver.moves = 0;
    }
    testing::CountingXmsDriver driver;
    XmsLayer layer;
    bool present = false;
    XmsBlockStore store{layer, present};
    std::unique_ptr<TexturePage> page = std::make_unique<TexturePage>();
    PageTag tag;
};

TEST(FetchPage, CopiesOnlyWhatTheBufferDoesNotHold) {
    Rig rig;
    fetchPage(rig.store, 4, *rig.page, rig.tag);
    fetchPage(rig.store, 4, *rig.page, rig.tag);
    EXPECT_EQ(rig.driver.moves, 1);
    EXPECT_EQ(rig.page->at(0, 0), 5);
    fetchPage(rig.store, 2, *rig.page, rig.tag);
    fetchPage(rig.store, 4, *rig.page, rig.tag);
    // One buffer holds one page, so leaving block 4 for 2 and coming back costs two more moves.
    EXPECT_EQ(rig.driver.moves, 3);
    EXPECT_EQ(rig.page->at(9, 9), 5);
}

TEST(FetchPage, AStoreChangeMakesTheCopyStale) {
    Rig rig;
    fetchPage(rig.store, 4, *rig.page, rig.tag);
    auto other = std::make_unique<TexturePage>();
    other->texels.fill(77);
    rig.store.storeBlock(4, other->data());
    fetchPage(rig.store, 4, *rig.page, rig.tag);
    EXPECT_EQ(rig.page->at(3, 3), 77);
}

TEST(FetchPage, ARefusedPageKeepsThePageFetchedLast) {
    Rig rig;
    fetchPage(rig.store, 6, *rig.page, rig.tag);
    fetchPage(rig.store, 12, *rig.page, rig.tag);
    EXPECT_EQ(rig.page->at(0, 0), 7);
    EXPECT_EQ(rig.tag.block, 6);
    fetchPage(rig.store, 6, *rig.page, rig.tag);
    EXPECT_EQ(rig.driver.moves, 2);  // the refused move was asked for; 6 was still held
}

}  // namespace
}  // namespace cellview
