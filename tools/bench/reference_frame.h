// The yardstick the benchmarks measure against: an "ideal frame" doing the
// least work a frame of this engine can do, timed in the same process so
// that the machine's speed swings cancel out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cellview::bench {

// The ideal frame's buffers. Aligned to 64 bytes so that every run reads and
// writes the same cache lines.
struct ReferenceBuffers {
    alignas(64) uint8_t background[64000];
    alignas(64) uint8_t back[64000];
    alignas(64) uint8_t screen[64000];
    alignas(64) uint8_t page[16384];
    alignas(64) uint8_t shade[100 * 256];
};

// Two 64000-byte copies (the panel into the frame, the frame to the screen)
// and, for every pixel of the 223 x 167 view, one texel read and one shade
// table look-up. Its code sits in a translation unit of its own, built with
// functions and loops aligned to 64 bytes: where a short hot loop lands
// against the cache lines changes its time by a third, and the yardstick
// must not move when unrelated code grows.
void drawIdealFrame(ReferenceBuffers& buffers, uint32_t frame);

class ReferenceFrame {
public:
    ReferenceFrame();
    void run() { drawIdealFrame(buffers_, frame_++); }
    // Reads the last frame so that no work can be optimised away.
    uint8_t checksum() const;
    // Where the ideal frame's code lies, printed with the results so that a
    // shift of the yardstick shows: "N mod 64", the offset within a cache
    // line, natively; WebAssembly code has no address to give.
    static std::string codePlacement();

private:
    ReferenceBuffers buffers_{};
    uint32_t frame_ = 0;
};

}  // namespace cellview::bench
