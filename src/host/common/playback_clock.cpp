// Moving the shown frame through a recording's time.
#include "host/common/playback_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace cellview {

// Keeps the position as a frame plus the recording time passed since that frame began. Playing
// moves both on by real time multiplied by the speed, while steps and seeks go through settle,
// which drops the partial time. The timeline must hold at least one frame, since the last is taken
// as frameCount() - 1.
double PlaybackClock::speed() const { return std::ldexp(1.0, speed_); }

void PlaybackClock::elapse(double realMs) {
    if (paused_ || realMs <= 0) return;
    const uint64_t last = timeline_.frameCount() - 1;
    sinceFrameMs_ += realMs * speed();
    const double at = static_cast<double>(timeline_.startMs(frame_)) + sinceFrameMs_;
    if (at >= static_cast<double>(timeline_.totalMs())) {
        settle(last);
        paused_ = true;
        return;
    }
    // Playing never moves the frame back, whatever frameAt answers.
    const uint64_t next = std::max(frame_, timeline_.frameAt(static_cast<uint64_t>(at)));
    // The time added above stays, so calls shorter than a frame add up.
    if (next == frame_) return;
    // The remainder carries over: 14 ms into a frame that starts at 100, 10 real ms at 2x reach
    // 134; if the next frame starts at 128, 6 ms are kept.
    sinceFrameMs_ = at - static_cast<double>(timeline_.startMs(next));
    frame_ = next;
}

namespace {

// "M:SS.t", hours on top when there are any.
std::string clockText(uint64_t ms) {
    // Cut off, not rounded: 62599 ms is 625 tenths and reads 1:02.5.
    const uint64_t tenths = ms / 100;
    const uint64_t seconds = tenths / 10;
    char text[40];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu.%llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60),
                      static_cast<unsigned long long>(seconds % 60), static_cast<unsigned long long>(tenths % 10));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu.%llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60), static_cast<unsigned long long>(tenths % 10));
    return text;
}

}  // namespace

std::string PlaybackClock::readout() const {
    const std::string speed =
        speed_ >= 0 ? std::to_string(1 << speed_) + "x" : "1/" + std::to_string(1 << -speed_) + "x";
    return clockText(positionMs()) + " / " + clockText(totalMs()) + "  " + std::to_string(frame_ + 1) + "/" +
           std::to_string(frameCount()) + "  " + speed;
}

void PlaybackClock::togglePause() {
    // Play at the end starts again from the beginning.
    if (paused_ && atEnd()) settle(0);
    paused_ = !paused_;
}

void PlaybackClock::step(int frames) {
    paused_ = true;
    // Signed, so a step back from frame 0 clamps to 0 instead of wrapping round.
    const int64_t to = static_cast<int64_t>(frame_) + frames;
    settle(static_cast<uint64_t>(std::clamp<int64_t>(to, 0, static_cast<int64_t>(timeline_.frameCount() - 1))));
}

void PlaybackClock::seekBy(int64_t ms) {
    const auto now = static_cast<int64_t>(positionMs());
    // Held at 0 before the cast: 10 seconds back from 4000 ms lands on the start, not at a huge
    // unsigned time.
    seekToMs(static_cast<uint64_t>(std::max<int64_t>(0, now + ms)));
}

void PlaybackClock::seekToMs(uint64_t ms) { settle(timeline_.frameAt(ms)); }

void PlaybackClock::seekToFrame(uint64_t frame) { settle(std::min(frame, timeline_.frameCount() - 1)); }

void PlaybackClock::faster() { speed_ = std::min(speed_ + 1, kFastest); }
void PlaybackClock::slower() { speed_ = std::max(speed_ - 1, kSlowest); }

// Leaves the pause as it is, so a seek while playing plays on from the new frame.
void PlaybackClock::settle(uint64_t frame) {
    frame_ = frame;
    sinceFrameMs_ = 0;
}

}  // namespace cellview
