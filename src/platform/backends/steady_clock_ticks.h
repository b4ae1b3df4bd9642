// The real-clock tick source: whole milliseconds of a monotonic clock, with
// the part of a millisecond not yet counted carried into the next count.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/timer.h"

namespace cellview {

class SteadyClockTicks final : public TickSource {
public:
    // Nanoseconds from any fixed origin; must never go backwards.
    using NanosecondClock = std::function<int64_t()>;

    // Over std::chrono::steady_clock.
    SteadyClockTicks();
    explicit SteadyClockTicks(NanosecondClock clock);

    void started() override;
    uint32_t stoppedAfterMs() override;

private:
    NanosecondClock clock_;
    int64_t anchorNs_ = 0;
    bool anchored_ = false;
};

}  // namespace cellview
