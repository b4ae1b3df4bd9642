// The millisecond timer: counts whole milliseconds between startTimer and
// stopTimer. The frame loop stops it once per frame, reads msTicks, and
// starts it again; the engine's exit path stops it on every way out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cellview {

// Where the milliseconds come from: a clock, or a script.
class TickSource {
public:
    virtual ~TickSource() = default;
    // The timer starts counting from 0.
    virtual void started() = 0;
    // The timer stops: whole milliseconds since started(). A real clock
    // carries the part of a millisecond not yet counted into the next count,
    // so the counts add up to the time that passed.
    virtual uint32_t stoppedAfterMs() = 0;
};

struct TimerState {
    uint16_t msTicks = 0;           // wraps like the 16-bit counter it stands for
    // 1193 a millisecond, modulo 65536: each wrap is one standard 18.2 Hz
    // tick due to a time-of-day clock. Nothing here keeps the time of day,
    // so it is only reported.
    uint16_t biosTickFraction = 0;
    bool timerRunning = false;
    bool exitHookInstalled = false;
};

class TimerLayer {
public:
    explicit TimerLayer(TickSource& source) : source_(source) {}

    // The start-up step: clear the count and arrange the stop on every end.
    void startUp();
    void startTimer();
    void stopTimer();
    // Runs on every end of the program, normal or by a run-time error.
    void timerExitHook();

    uint16_t msTicks() const { return state_.msTicks; }
    const TimerState& state() const { return state_; }

private:
    TickSource& source_;
    TimerState state_{};
};

}  // namespace cellview
