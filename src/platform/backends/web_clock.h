// The browser's millisecond timer: whole milliseconds of a monotonic clock
// (performance.now()) between timer reads. The part of a millisecond not yet
// counted is carried into the next count, so the counts add up to real time.
#pragma once

#include <cstdint>

#include "platform/timer.h"

namespace cellview {

// A monotonic clock in milliseconds, fractions allowed.
class MillisecondClock {
public:
    virtual ~MillisecondClock() = default;
    virtual double nowMs() = 0;
};

class WebClock final : public TickSource {
public:
    explicit WebClock(MillisecondClock& clock) : clock_(clock) {}

    // The frame loop restarts the timer right after every read; only the very
    // first start sets the anchor, later ones keep counting from the last read.
    void started() override;
    uint32_t stoppedAfterMs() override;

    // The count the last stop reported.
    uint32_t lastCountMs() const { return lastCountMs_; }

private:
    MillisecondClock& clock_;
    double anchorMs_ = 0.0;
    bool anchored_ = false;
    uint32_t lastCountMs_ = 0;
};

}  // namespace cellview
