// Where a recording being watched stands: the frame to show, paused or
// playing, at which speed, moved on by the real time that passes and moved
// about by the controls (step, seek by seconds, start, end). It knows the
// recording's clock only; whoever shows the frames runs the engine to the
// frame it names.
#pragma once

#include <cstdint>
#include <string>

#include "host/common/recording_timeline.h"

namespace cellview {

class PlaybackClock {
public:
    // Speeds are powers of two, 1/8 ... 16, counted as this exponent.
    static constexpr int kSlowest = -3;
    static constexpr int kFastest = 4;

    explicit PlaybackClock(const RecordingTimeline& timeline) : timeline_(timeline) {}

    // Real milliseconds since the last call: playing, the position moves on
    // by them times the speed. At the end it stops, paused, on the last frame.
    void elapse(double realMs);

    uint64_t frame() const { return frame_; }
    // The recording's time of the frame shown.
    uint64_t positionMs() const { return timeline_.startMs(frame_); }
    bool paused() const { return paused_; }
    bool atEnd() const { return frame_ + 1 >= timeline_.frameCount(); }
    // 2 to this power is the speed.
    int speedExponent() const { return speed_; }
    double speed() const;

    uint64_t frameCount() const { return timeline_.frameCount(); }
    uint64_t totalMs() const { return timeline_.totalMs(); }
    // The time, the frame and the speed for a progress bar:
    // "1:02.5 / 10:00.0  617/30000  2x" (frames counted from 1, the speed as a
    // fraction below 1: "1/4x").
    std::string readout() const;

    void togglePause();
    // One frame on or back; pauses.
    void step(int frames);
    // Seconds on (or back, negative) from the time shown.
    void seekBy(int64_t ms);
    void seekToMs(uint64_t ms);
    void seekToFrame(uint64_t frame);
    void toStart() { seekToFrame(0); }
    void toEnd() { seekToFrame(timeline_.frameCount() - 1); }
    void faster();
    void slower();

private:
    void settle(uint64_t frame);

    const RecordingTimeline& timeline_;
    uint64_t frame_ = 0;
    double sinceFrameMs_ = 0;  // recording time passed since the shown frame began
    bool paused_ = false;
    int speed_ = 0;
};

}  // namespace cellview
