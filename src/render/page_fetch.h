// Fetching a texture page into a working buffer, skipping the copy when the
// buffer already holds that page as the store has it now.
#pragma once

#include <cstdint>

#include "render/render_context.h"

namespace cellview {

// Copies block n of the texture store into `buffer` unless `tag` says the
// buffer holds it already. A block the store refuses (a page number beyond
// the store) leaves the buffer, and its tag, as they were.
void fetchPage(XmsBlockStore& store, int32_t n, TexturePage& buffer, PageTag& tag);

inline void fetchTexturePage(PassContext& ctx, int32_t n) {
    fetchPage(ctx.textureStore, n, ctx.resources.texturePage, ctx.resources.texturePageTag);
}

}  // namespace cellview
