// The millisecond timer layer.
#include "platform/timer.h"

namespace cellview {

void TimerLayer::startUp() {
    state_.msTicks = 0;
    state_.exitHookInstalled = true;
}

void TimerLayer::startTimer() {
    if (state_.timerRunning) return;
    state_.timerRunning = true;
    state_.msTicks = 0;
    state_.biosTickFraction = 0;
    source_.started();
}

void TimerLayer::stopTimer() {
    if (!state_.timerRunning) return;
    state_.timerRunning = false;
    const uint32_t ms = source_.stoppedAfterMs();
    // The count is 16 bits: a stretch of 65536 ms or more wraps, and the
    // frame loop's figures are defined for that.
    state_.msTicks = static_cast<uint16_t>(ms);
    state_.biosTickFraction = static_cast<uint16_t>(ms * 1193u);
}

void TimerLayer::timerExitHook() {
    if (!state_.exitHookInstalled) return;
    state_.exitHookInstalled = false;
    if (state_.timerRunning) stopTimer();
}

}  // namespace cellview
