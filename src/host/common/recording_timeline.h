// A recording's frames on a clock: frame k lasts the milliseconds recorded
// for it, so frame k starts at the sum of the frames before it and the whole
// recording lasts as long as the session did. Playback, seeking and the
// exports all place frames by this one rule.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/replay_script.h"

namespace cellview {

class RecordingTimeline {
public:
    explicit RecordingTimeline(const ReplayScript& script);

    uint64_t frameCount() const { return frames_; }
    uint64_t totalMs() const { return totalMs_; }
    // When frame `frame` starts; frameCount() gives totalMs().
    uint64_t startMs(uint64_t frame) const;
    uint16_t frameMs(uint64_t frame) const;
    // The frame shown at `ms`: the last one that starts at or before it
    // (0 ms frames are passed over by the frame after them); past the end,
    // the last frame.
    uint64_t frameAt(uint64_t ms) const;
    // The first frame that starts at or after `ms` (frameCount() if none).
    uint64_t firstFrameFrom(uint64_t ms) const;

private:
    struct Run {
        uint64_t firstFrame;
        uint64_t startMs;
        uint64_t count;
        uint16_t ms;
    };
    size_t runOf(uint64_t frame) const;

    std::vector<Run> runs_;
    uint64_t frames_ = 0;
    uint64_t totalMs_ = 0;
};

// A place in a recording as a command line gives it: a frame number ("120")
// or a time in seconds ("12.5s", "1:30", "1:02:03.5").
struct RecordingPosition {
    bool isTime = false;
    uint64_t value = 0;  // the frame, or milliseconds
};
// Nothing when the text is neither.
std::optional<RecordingPosition> parseRecordingPosition(std::string_view text);

}  // namespace cellview
