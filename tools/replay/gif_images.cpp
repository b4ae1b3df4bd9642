// Compressing GIF images side by side.
#include "gif_images.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include "common/png_io.h"
#include "platform/files/os_files.h"

namespace cellview {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// An encoder over memory: giflib writes the file's opening once, which is
// dropped, and then one image at a time into `bytes`.
class MemoryEncoder {
public:
    // `out_` is still null here, so append() drops the header and screen description. If a step
    // fails, `ready_` stays false and encode() refuses each image.
    MemoryEncoder(int scale, const ColourTable& colours) : scale_(scale), line_(static_cast<size_t>(kWidth * scale)) {
        int error = 0;
        gif_ = EGifOpen(this, append, &error);
        if (!gif_) return;
        EGifSetGifVersion(gif_, true);
        const RgbPalette rgb = widenColourTable(colours.data());
        GifColorType table[256];
        for (size_t i = 0; i < 256; ++i) table[i] = GifColorType{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
        ColorMapObject* map = GifMakeMapObject(256, table);
        ready_ = map && EGifPutScreenDesc(gif_, kWidth * scale, kHeight * scale, 8, 0, map) == GIF_OK;
        GifFreeMapObject(map);
    }
    ~MemoryEncoder() {
        int ignored = 0;
        if (gif_) EGifCloseFile(gif_, &ignored);
    }
    MemoryEncoder(const MemoryEncoder&) = delete;
    MemoryEncoder& operator=(const MemoryEncoder&) = delete;

    // Fills `bytes` with one complete image. `out_` points at it only during this call, so what
    // giflib writes when opening or closing goes nowhere.
    bool encode(const VideoMemory& pixels, const GifRect& rect, uint64_t delay, std::vector<uint8_t>& bytes) {
        if (!ready_) return false;
        out_ = &bytes;
        bytes.clear();
        GraphicsControlBlock control{};
        // Leaves the picture in place, which lets the next image cover only the part that changed.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(delay);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        const int s = scale_;
        // The rectangle is in unscaled pixels: left 10, top 5, width 191, height 3 at scale 2 is
        // declared as 20, 10, 382, 6. The null map means the global colour table applies.
        bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                  EGifPutImageDesc(gif_, rect.left * s, rect.top * s, rect.width * s, rect.height * s, false,
                                   nullptr) == GIF_OK;
        for (int y = rect.top; ok && y < rect.top + rect.height; ++y) {
            const uint8_t* source = pixels.data() + y * kWidth + rect.left;
            GifPixelType* line = line_.data();
            if (s == 1) {
                std::memcpy(line, source, static_cast<size_t>(rect.width));
            } else {
                // At scale 3, the pixel at x = 2 fills bytes 6 to 8 of the line.
                for (int x = 0; x < rect.width; ++x) std::memset(line + x * s, source[x], static_cast<size_t>(s));
            }
            // Sends each row `s` times, so the number of lines matches the scaled height declared
            // above.
            for (int repeat = 0; ok && repeat < s; ++repeat) ok = EGifPutLine(gif_, line, rect.width * s) == GIF_OK;
        }
        out_ = nullptr;
        // A failed image leaves the encoder in the middle of one.
        if (!ok) ready_ = false;
        return ok;
    }

private:
    // Reports the full size even when the bytes are dropped; a smaller number would look like a
    // failed write to giflib.
    static int append(GifFileType* gif, const GifByteType* data, int size) {
        auto* self = static_cast<MemoryEncoder*>(gif->UserData);
        if (self->out_) self->out_->insert(self->out_->end(), data, data + size);
        return size;
    }

    int scale_;
    GifFileType* gif_ = nullptr;
    bool ready_ = false;
    std::vector<uint8_t>* out_ = nullptr;
    std::vector<uint8_t> line_;
};

// hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
// thread.
unsigned threadCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

}  // namespace

GifImages::GifImages(int scale, const ColourTable& colours, Writer write)
    : scale_(scale), colours_(colours), write_(std::move(write)) {
    for (unsigned i = 0; i < threadCount(); ++i) threads_.emplace_back([this] {
            os::leaveEndingSignalsToOtherThreads();
            work();
        });
}

// Stops without emptying the queue: images not yet handed on are lost unless finish() came first.
// The threads use this object's members, so they are joined before those go.
GifImages::~GifImages() {
    {
        // Set under the mutex, so a worker cannot miss the notification between testing
        // `stopping_` and going to sleep.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void GifImages::work() {
    // One encoder per thread, because an encoder carries state from call to call and is used below
    // without the lock.
    MemoryEncoder encoder(scale_, colours_);
    std::unique_lock lock(mutex_);
    for (;;) {
        jobReady_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        const std::shared_ptr<Job> job = waiting_.front();
        waiting_.pop_front();
        // Compression runs unlocked so that the threads really work side by side. Until `done` is
        // set, only this worker touches the job's result.
        lock.unlock();
        const bool ok = encoder.encode(job->pixels, job->rect, job->delay, job->bytes);
        lock.lock();
        job->ok = ok;
        job->done = true;
        jobDone_.notify_all();
    }
}

// Copies the pixels, so the caller may reuse its buffer at once. The job goes into both queues:
// `waiting_` hands it to a worker, `queue_` remembers its place in the file. With 8 threads, the
// call starts to block once 33 images are queued.
bool GifImages::add(const VideoMemory& pixels, const GifRect& rect, uint64_t delay) {
    if (failed_) return false;
    auto job = std::make_shared<Job>();
    job->pixels = pixels;
    job->rect = rect;
    job->delay = delay;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(job);
        waiting_.push_back(job);
    }
    jobReady_.notify_one();
    // A few images ahead per thread keep them busy without holding many frames.
    writeFinished(queue_.size() > 4 * threads_.size());
    return !failed_;
}

// Keeps the order of the file: if the second and third images are done but the first is not,
// nothing is written; once the first is done, all three follow in one go.
void GifImages::writeFinished(bool wait) {
    std::unique_lock lock(mutex_);
    if (wait && !queue_.empty()) jobDone_.wait(lock, [this] { return queue_.front()->done; });
    while (!queue_.empty() && queue_.front()->done) {
        const std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        // Writing happens unlocked so that a slow disk does not hold up the workers. After a
        // failure, finished jobs are still removed but no longer written.
        lock.unlock();
        if (!failed_ && !(job->ok && write_(job->bytes))) failed_ = true;
        lock.lock();
    }
}

// Each round waits for the front image and writes what is ready, until the queue is empty or
// something failed. After a failure the remaining jobs stay queued, and the destructor stops the
// workers.
bool GifImages::finish() {
    while (!failed_) {
        {
            const std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
        }
        writeFinished(true);
    }
    return !failed_;
}

}  // namespace cellview
