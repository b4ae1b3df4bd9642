// Page fetches with reuse of the page a buffer already holds.
#include "render/page_fetch.h"

#include "platform/texture_store.h"

namespace cellview {

void fetchPage(XmsBlockStore& store, int32_t n, TexturePage& buffer, PageTag& tag) {
    if (tag.block == n && tag.storeGeneration == store.generation()) return;
    store.loadBlock(n, buffer.data());
    if (store.allocated() && n >= 0 && n < store.blockCount()) tag = PageTag{n, store.generation()};
}

}  // namespace cellview
