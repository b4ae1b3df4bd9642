// The world's random generator: a 32-bit linear congruential sequence whose
// exact draws decide the map and the object placement.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview {

struct RandomGenerator {
    uint32_t randSeed = 0;

    // Advances the state, then scales it to 0..n-1 by the upper half of the
    // 64-bit product (n in 1..65535).
    uint16_t random(uint16_t n) {
        randSeed = randSeed * 134775813u + 1u;
        return static_cast<uint16_t>((static_cast<uint64_t>(randSeed) * n) >> 32);
    }
};

// The seed set at start-up, so that every run builds the same world.
inline constexpr uint32_t kWorldSeed = 11;

}  // namespace cellview
