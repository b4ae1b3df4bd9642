// The real-clock tick source.
#include "platform/backends/steady_clock_ticks.h"

#include <chrono>
#include <utility>

namespace cellview {

namespace {

constexpr int64_t kNsPerMs = 1'000'000;

int64_t steadyNanoseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
}

}  // namespace

SteadyClockTicks::SteadyClockTicks() : SteadyClockTicks(steadyNanoseconds) {}

SteadyClockTicks::SteadyClockTicks(NanosecondClock clock) : clock_(std::move(clock)) {}

// Only the first start sets the anchor: the moments between a stop and the
// next start belong to the next count, so no time falls between two counts.
void SteadyClockTicks::started() {
    if (anchored_) return;
    anchorNs_ = clock_();
    anchored_ = true;
}

// A count of whole milliseconds from each start to its stop would drop the
// part of a millisecond that had passed since the last whole one: restarted
// once per frame on a fast machine, every frame would read 0 and the world
// would never move. Here the anchor advances by exactly the milliseconds
// reported, so the fraction stays in the next count and the counts of a run
// add up to the time that passed.
uint32_t SteadyClockTicks::stoppedAfterMs() {
    if (!anchored_) {
        started();
        return 0;
    }
    // A clock that stepped back counts nothing rather than wrapping.
    const int64_t elapsedNs = clock_() - anchorNs_;
    if (elapsedNs <= 0) return 0;
    const int64_t ms = elapsedNs / kNsPerMs;
    anchorNs_ += ms * kNsPerMs;
    // The timer keeps 16 bits of this; a longer stretch wraps there.
    return static_cast<uint32_t>(ms);
}

}  // namespace cellview
