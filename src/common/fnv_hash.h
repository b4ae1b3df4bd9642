// A 64-bit FNV-1a hash: cheap, stable across machines, enough to tell two
// frames or state lines apart in regression checks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview {

inline constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;

inline uint64_t fnv1a(const void* data, size_t size, uint64_t seed = kFnvOffset) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t hash = seed;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

}  // namespace cellview
