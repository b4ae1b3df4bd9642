// Video output through the ffmpeg libraries: H.264 in .mp4 or .mkv, VP9 in
// .webm. Each frame is scaled by whole pixels and carries its own start and
// duration on a millisecond clock, so frames keep the pace they were
// recorded at; the stream says its pixels are 5:6, so players show the
// picture at 4:3 as the screen it was made for did.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "pending_output.h"
#include "platform/video.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace cellview {

// Whether `path` names a container this writer makes; the message for one it does not.
bool videoContainerKnown(const std::filesystem::path& path);
inline constexpr const char* kVideoContainers = "a .mp4, .mkv or .webm file";

class VideoWriter {
public:
    // `framesPerSecond` is the typical rate, a hint for the encoder's rate
    // control; the frames' own times decide when each is shown.
    static std::unique_ptr<VideoWriter> create(const std::filesystem::path& target, int scale,
                                               const ColourTable& colours, int framesPerSecond, std::string& error);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    bool addFrame(const VideoMemory& pixels, uint64_t startMs, uint64_t durationMs);
    // Drains the encoder, ends the file and puts it in place.
    bool finish(std::string& error);

private:
    VideoWriter(std::unique_ptr<PendingOutput> output, int scale, const ColourTable& colours);
    bool open(int framesPerSecond, std::string& error);
    bool encode(AVFrame* frame);
    void fail(const char* what, int code);

    std::unique_ptr<PendingOutput> output_;
    int scale_;
    uint8_t rgb_[256][3];
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* rgbFrame_ = nullptr;
    AVFrame* yuvFrame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* convert_ = nullptr;
    std::map<int64_t, int64_t> durations_;  // by start, for the packets
    std::string error_;
};

}  // namespace cellview
