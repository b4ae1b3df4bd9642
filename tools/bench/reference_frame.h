// The yardstick the benchmarks measure against: an "ideal frame" doing the
// least work a frame of this engine can do, timed in the same process so
// that the machine's speed swings cancel out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview::bench {

// Two 64000-byte copies (the panel into the frame, the frame to the screen)
// and, for every pixel of the 223 x 167 view, one texel read and one shade
// table look-up. Buffers are aligned to 64 bytes.
class ReferenceFrame {
public:
    ReferenceFrame();
    void run();
    // Reads the last frame so that no work can be optimised away.
    uint8_t checksum() const;

private:
    alignas(64) uint8_t background_[64000];
    alignas(64) uint8_t back_[64000];
    alignas(64) uint8_t screen_[64000];
    alignas(64) uint8_t page_[16384];
    alignas(64) uint8_t shade_[100 * 256];
    uint32_t frame_ = 0;
};

}  // namespace cellview::bench
