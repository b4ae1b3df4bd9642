// Animated GIF output: the engine's exact colours as one global 256-colour
// table (no dithering, no local tables), every frame shown for its delay in
// GIF's 10 ms units, and after the first frame only the rectangle that
// changed, drawn over the picture before it. Plays in a loop. The images are
// compressed on several threads (gif_images.h); the file is the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gif_images.h"
#include "pending_output.h"
#include "platform/video.h"

struct GifFileType;

namespace cellview {

class GifWriter {
public:
    // The longest delay one GIF frame holds, in 10 ms units.
    static constexpr uint64_t kLongestDelay = 65535;

    // Starts the file: the screen of 320 x 200 pixels times `scale`, the
    // colour table and the loop. Null with `error` when it cannot be written.
    static std::unique_ptr<GifWriter> create(const std::filesystem::path& target, int scale,
                                             const ColourTable& colours, std::string& error);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // The next frame, shown for `delay` hundredths of a second (longer ones
    // are carried by repeats that change nothing). False once writing failed.
    bool addFrame(const VideoMemory& pixels, uint64_t delay);
    // Ends the file and puts it in place; false with `error` when anything
    // could not be written.
    bool finish(std::string& error);

private:
    using Rect = GifRect;
    GifWriter(std::unique_ptr<PendingOutput> output, int scale);
    static int writeToFile(GifFileType* gif, const unsigned char* data, int size);
    bool start(const ColourTable& colours);
    Rect changedRect(const VideoMemory& pixels) const;
    bool writeBytes(const std::vector<uint8_t>& bytes);

    std::unique_ptr<PendingOutput> output_;
    int scale_;
    GifFileType* gif_ = nullptr;
    bool failed_ = false;
    int writeErrno_ = 0;  // why the first short write was short
    bool first_ = true;
    VideoMemory canvas_{};
    std::unique_ptr<GifImages> images_;
};

}  // namespace cellview
