// The replay tool's exports: an animated GIF and a video of the run, or of
// the part between --from and --to, each fed every presented frame with its
// place on the recording's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame_folding.h"
#include "gif_export.h"
#include "host/common/recording_timeline.h"
#include "progress_line.h"
#include "video_export.h"

namespace cellview {

struct ExportSettings {
    std::string gif;
    std::string video;
    std::optional<RecordingPosition> from;
    std::optional<RecordingPosition> to;
    int scale = 0;  // 0: each output's own default
    bool progress = false;

    bool any() const { return !gif.empty() || !video.empty(); }
};

// GIF delays count 10 ms; browsers show anything shorter than 20 ms for
// 100 ms, so a faster frame gives way to the next one instead.
inline constexpr uint64_t kGifTickMs = 10;
inline constexpr uint64_t kGifShortestTicks = 2;
inline constexpr int kGifDefaultScale = 1;
// 640 x 400, shown at 4:3: an even scale keeps every screen pixel whole in
// the video's half-resolution colour, and this one encodes several times
// faster than the run plays even on two cores.
inline constexpr int kVideoDefaultScale = 2;

class SessionExport {
public:
    SessionExport(ExportSettings settings, const RecordingTimeline& timeline);

    // Why the settings cannot be run ("--video needs ..."), before anything
    // is written; empty when they can.
    std::string problem() const;

    // Frames past this one are not exported; the run may stop there.
    uint64_t endFrame() const { return toFrame_; }

    // Every presented frame, in order, counted from 0.
    void frame(uint64_t index, const VideoMemory& screen, const ColourTable& colours);
    // Ends every output; false with one line per failure in `errors`.
    bool finish(std::string& errors);

private:
    void start(const ColourTable& colours);
    uint64_t sinceStart(uint64_t frame) const;
    int framesPerSecond() const;

    ExportSettings settings_;
    const RecordingTimeline& timeline_;
    uint64_t fromFrame_ = 0;
    uint64_t toFrame_ = 0;
    bool started_ = false;
    std::unique_ptr<GifWriter> gif_;
    std::unique_ptr<VideoWriter> video_;
    std::unique_ptr<FrameFolder> gifFrames_;
    std::unique_ptr<FrameFolder> videoFrames_;
    std::unique_ptr<ProgressLine> progress_;
    std::string errors_;
};

}  // namespace cellview
