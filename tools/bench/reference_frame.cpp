// The ideal frame.
#include "reference_frame.h"

#include <cstring>

namespace cellview::bench {

ReferenceFrame::ReferenceFrame() {
    for (size_t i = 0; i < sizeof background_; ++i) background_[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t i = 0; i < sizeof page_; ++i) page_[i] = static_cast<uint8_t>((i * 13) ^ (i >> 7));
    for (size_t i = 0; i < sizeof shade_; ++i) shade_[i] = static_cast<uint8_t>(i / 256 * (i % 256) / 99);
    std::memset(back_, 0, sizeof back_);
    std::memset(screen_, 0, sizeof screen_);
}

void ReferenceFrame::run() {
    std::memcpy(back_, background_, sizeof back_);
    const uint32_t f = frame_++;
    for (int y = 1; y <= 167; ++y) {
        const uint8_t* shadeRow = shade_ + ((static_cast<uint32_t>(y) + f) % 100) * 256;
        const uint8_t* texRow = page_ + ((static_cast<uint32_t>(y) * 3 + f) & 127) * 128;
        uint8_t* row = back_ + y * 320;
        for (int x = 1; x <= 223; ++x) row[x] = shadeRow[texRow[(static_cast<uint32_t>(x) + f) & 127]];
    }
    std::memcpy(screen_, back_, sizeof screen_);
}

uint8_t ReferenceFrame::checksum() const { return static_cast<uint8_t>(screen_[(frame_ * 331u) % 64000u] ^ screen_[32000]); }

}  // namespace cellview::bench
