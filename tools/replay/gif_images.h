// The images of an animated GIF compressed on several threads at once. Each
// thread has a giflib encoder of its own over an in-memory file with the
// same screen and colour table as the real one, so the bytes one image
// takes there (its graphic control block, its descriptor and its compressed
// pixels) are the bytes it takes in the real file; they are handed on in
// the order the images came.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/video.h"

namespace cellview {

struct GifRect {
    int left = 0, top = 0, width = 0, height = 0;
};

class GifImages {
public:
    // `write` gets each image's bytes, in order, on the thread that calls
    // add() and finish(); false from it stops the writing.
    using Writer = std::function<bool(const std::vector<uint8_t>&)>;
    GifImages(int scale, const ColourTable& colours, Writer write);
    ~GifImages();
    GifImages(const GifImages&) = delete;
    GifImages& operator=(const GifImages&) = delete;

    // The part `rect` of the 320 x 200 `pixels`, repeated `scale` times
    // across and down, shown for `delay` hundredths of a second over the
    // picture before it. False once anything failed.
    bool add(const VideoMemory& pixels, const GifRect& rect, uint64_t delay);
    // Waits for every image and hands the rest on; false when any failed.
    bool finish();

private:
    struct Job {
        VideoMemory pixels;
        GifRect rect;
        uint64_t delay = 0;
        std::vector<uint8_t> bytes;
        bool done = false;
        bool ok = false;
    };
    void work();
    // Hands on the finished images at the front; with `wait`, first waits
    // until the front one is finished.
    void writeFinished(bool wait);

    int scale_;
    ColourTable colours_;
    Writer write_;
    bool failed_ = false;
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable jobDone_;
    std::deque<std::shared_ptr<Job>> queue_;    // in order, waiting or being made or done
    std::deque<std::shared_ptr<Job>> waiting_;  // not yet taken by a thread
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace cellview
