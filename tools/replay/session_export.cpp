// Running the exports alongside a replay.
#include "session_export.h"

#include <algorithm>
#include <cstdio>

#include "common/output_files.h"

namespace cellview {

namespace {

// A start given in time begins with the frame on screen at that moment; an
// end given in time stops before the first frame that starts at or after it.
uint64_t firstExported(const std::optional<RecordingPosition>& from, const RecordingTimeline& timeline) {
    if (!from) return 0;
    // A frame number past the run is cut to the frame count, which problem() then reports as an
    // empty range.
    if (!from->isTime) return std::min(from->value, timeline.frameCount());
    // A start at or past the end leaves nothing, rather than the last frame.
    if (from->value > 0 && from->value >= timeline.totalMs()) return timeline.frameCount();
    return timeline.frameAt(from->value);
}

// The end is exclusive: from frame 50 to frame 100 exports 50 to 99. Without a given end it is the
// frame count.
uint64_t endOfExport(const std::optional<RecordingPosition>& to, const RecordingTimeline& timeline) {
    if (!to) return timeline.frameCount();
    return to->isTime ? timeline.firstFrameFrom(to->value) : std::min(to->value, timeline.frameCount());
}

}  // namespace

// The timeline is kept by reference, so it must outlive this object. The range is worked out from
// settings_, because the parameter has already been moved from.
SessionExport::SessionExport(ExportSettings settings, const RecordingTimeline& timeline)
    : settings_(std::move(settings)), timeline_(timeline) {
    fromFrame_ = firstExported(settings_.from, timeline);
    toFrame_ = endOfExport(settings_.to, timeline);
}

std::string SessionExport::problem() const {
    if (!settings_.video.empty() && !videoContainerKnown(settings_.video))
        return "--video needs " + std::string(kVideoContainers) + ": " + settings_.video;
    for (const std::string* path : {&settings_.gif, &settings_.video}) {
        if (path->empty()) continue;
        if (const std::string why = fileOutputProblem(*path); !why.empty()) return "cannot write " + *path + " (" + why + ")";
    }
    // This also catches a run without frames, where both ends are 0.
    if (fromFrame_ >= toFrame_)
        return "nothing to export between --from and --to (the run has " + std::to_string(timeline_.frameCount()) +
               " frames, " + std::to_string(timeline_.totalMs() / 1000) + " s)";
    return {};
}

// Puts the first exported frame at 0 ms, whatever its place in the run. finish() and
// framesPerSecond() also pass toFrame_, one past the last exported frame, to get the length of the
// whole export.
uint64_t SessionExport::sinceStart(uint64_t frame) const {
    return timeline_.startMs(frame) - timeline_.startMs(fromFrame_);
}

// The average rate, rounded to the nearest whole number: 125 frames in 2000 ms give (125000 +
// 1000) / 2000 = 63. A length of 0 ms is taken as 1 to avoid dividing by zero, and the result
// stays within 1 to 240.
int SessionExport::framesPerSecond() const {
    const uint64_t ms = std::max<uint64_t>(sinceStart(toFrame_), 1);
    return static_cast<int>(std::clamp<uint64_t>(((toFrame_ - fromFrame_) * 1000 + ms / 2) / ms, 1, 240));
}

// Runs at the first frame inside the range, since the writers need a colour table; that frame's
// colours serve the whole of both outputs. started_ is set first, so an output that could not be
// created is not tried again.
void SessionExport::start(const ColourTable& colours) {
    started_ = true;
    std::string error;
    if (!settings_.gif.empty()) {
        const int scale = settings_.scale > 0 ? settings_.scale : kGifDefaultScale;
        gif_ = GifWriter::create(settings_.gif, scale, colours, error);
        // The other output carries on after this. The null writer makes the callback below return
        // false for each frame, and finish() reports the collected line.
        if (!gif_) errors_ += error + "\n";
        gifFrames_ = std::make_unique<FrameFolder>(kGifTickMs, kGifShortestTicks,
                                                   [this](const VideoMemory& pixels, uint64_t, uint64_t ticks) {
                                                       return gif_ && gif_->addFrame(pixels, ticks);
                                                   });
    }
    if (!settings_.video.empty()) {
        const int scale = settings_.scale > 0 ? settings_.scale : kVideoDefaultScale;
        video_ = VideoWriter::create(settings_.video, scale, colours, framesPerSecond(), error);
        if (!video_) errors_ += error + "\n";
        // Ticks of 1 ms let starts and lengths pass on as milliseconds, the unit
        // VideoWriter::addFrame takes.
        videoFrames_ = std::make_unique<FrameFolder>(1, 1, [this](const VideoMemory& pixels, uint64_t start, uint64_t ms) {
            return video_ && video_->addFrame(pixels, start, ms);
        });
    }
    if (settings_.progress) progress_ = std::make_unique<ProgressLine>(stderr, toFrame_, "cellview-replay: exporting");
}

void SessionExport::frame(uint64_t index, const VideoMemory& screen, const ColourTable& colours) {
    // Returning before start() means that frames ahead of the range create no output file.
    if (index < fromFrame_ || index >= toFrame_) return;
    if (!started_) start(colours);
    const uint64_t at = sinceStart(index);
    if (gifFrames_) gifFrames_->add(screen.data(), at);
    if (videoFrames_) videoFrames_->add(screen.data(), at);
    if (progress_) progress_->update(index + 1);
}

// Each folder is finished before its writer, because its callback adds frames to that writer,
// which must still be open. The end time gives the last picture its length. Failures from start()
// are reported here together with those of closing.
bool SessionExport::finish(std::string& errors) {
    if (progress_) progress_->finish();
    const uint64_t end = sinceStart(toFrame_);
    std::string error;
    if (gifFrames_) {
        gifFrames_->finish(end);
        if (gif_ && !gif_->finish(error)) errors_ += error + "\n";
    }
    if (videoFrames_) {
        videoFrames_->finish(end);
        if (video_ && !video_->finish(error)) errors_ += error + "\n";
    }
    errors = errors_;
    return errors_.empty();
}

}  // namespace cellview
