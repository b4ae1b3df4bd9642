// Row-offset table of the texture pages.
#include "render/frame_buffers.h"

namespace cellview {

void fillTextureRowOffsets(TextureRowOffsets& offsets) {
    for (int i = 0; i < kPageSide; ++i) offsets[static_cast<size_t>(i)] = static_cast<uint16_t>(i * kPageSide);
}

}  // namespace cellview
