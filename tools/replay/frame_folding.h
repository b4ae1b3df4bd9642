// Turns the engine's frames, each placed on the recording's clock, into the
// frames an animation shows: identical consecutive frames become one, and
// on a clock of whole ticks a frame that would show for less than the
// shortest duration the format plays right gives way to the frame after it.
// Ticks are counted from the clock's start (floor of ms / tick), so the
// durations add up to the recording's length however they are cut.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/video.h"

namespace cellview {

class FrameFolder {
public:
    // Gets each shown frame once, with its start and duration in ticks;
    // false when it could not be written (later frames are then dropped).
    using Sink = std::function<bool(const VideoMemory& pixels, uint64_t startTick, uint64_t ticks)>;

    FrameFolder(uint64_t tickMs, uint64_t shortestTicks, Sink sink);

    // Frames in order, each with the millisecond it starts at.
    void add(const uint8_t* pixels, uint64_t startMs);
    // The end of the last frame. It shows for the shortest duration at
    // least: taken from the frame before when that one can spare it, else
    // in that one's place; a lone frame lasts past the end. False when the
    // sink failed.
    bool finish(uint64_t endMs);

    uint64_t framesShown() const { return shownCount_; }

private:
    struct Slot {
        VideoMemory pixels{};
        uint64_t tick = 0;
        uint64_t ticks = 0;
        bool valid = false;
    };
    void settleShown(uint64_t endTick);
    void pass(const Slot& slot);

    uint64_t tickMs_;
    uint64_t shortestTicks_;
    Sink sink_;
    Slot shown_;  // on screen, its end not known yet
    Slot held_;   // settled, held back in case the next one repeats it
    bool failed_ = false;
    uint64_t shownCount_ = 0;
};

}  // namespace cellview
