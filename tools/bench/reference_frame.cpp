// The ideal frame's buffers and what reads them.
#include "reference_frame.h"

namespace cellview::bench {

ReferenceFrame::ReferenceFrame() {
    // Fixed patterns, so every process works on the same bytes.
    for (size_t i = 0; i < sizeof buffers_.background; ++i) buffers_.background[i] = static_cast<uint8_t>(i * 7 + 3);
    for (size_t i = 0; i < sizeof buffers_.page; ++i) buffers_.page[i] = static_cast<uint8_t>((i * 13) ^ (i >> 7));
    // One row of 256 per shade level: row 0 is all zero, row 99 maps each value to itself.
    for (size_t i = 0; i < sizeof buffers_.shade; ++i) buffers_.shade[i] = static_cast<uint8_t>(i / 256 * (i % 256) / 99);
}

// The probed pixel moves with the frame number; the modulo keeps it within the 64000-byte screen.
uint8_t ReferenceFrame::checksum() const {
    return static_cast<uint8_t>(buffers_.screen[(frame_ * 331u) % 64000u] ^ buffers_.screen[32000]);
}

std::string ReferenceFrame::codePlacement() {
#ifdef __wasm__
    return "none (WebAssembly)";
#else
    return std::to_string(reinterpret_cast<uintptr_t>(&drawIdealFrame) % 64) + " mod 64";
#endif
}

}  // namespace cellview::bench
