// Alternating slices of a scene and of the reference frame, and the
// statistics of their ratio.
#pragma once

#include <chrono>
#include <vector>

#include "reference_frame.h"
#include "scene.h"

namespace cellview::bench {

struct Measurement {
    double nsPerFrame = 0;      // median over the slices
    double ratio = 0;           // median of scene / reference, slice by slice
    double ratioP10 = 0;
    double ratioP90 = 0;
    double referenceNs = 0;     // the ideal frame's median time in the same slices
    int discarded = 0;          // slice pairs left out as taken in a slow phase
    int retries = 0;            // whole measurements repeated for too wide a spread
    double spread() const { return ratio > 0 ? (ratioP90 - ratioP10) / ratio : 0; }
};

struct MeasureSettings {
    std::chrono::nanoseconds slice{std::chrono::milliseconds(10)};
    int pairs = 40;
    int attempts = 3;          // retries while the spread exceeds maxSpread
    double maxSpread = 0.05;
    // A pair whose ideal-frame slice ran this much slower than the fastest
    // one of the measurement fell into one of the machine's slow phases,
    // which slow memory-heavy code more than the rest: its ratio is skewed.
    // It is left out and run again, up to as many times as there are pairs.
    double slowPhase = 1.5;
};

Measurement measureScene(const Scene& scene, const std::filesystem::path& data, ReferenceFrame& reference,
                         const MeasureSettings& settings);

// The time from building an engine to its first presented frame, median of
// several runs.
double startupMilliseconds(const std::filesystem::path& data, int runs);

}  // namespace cellview::bench
