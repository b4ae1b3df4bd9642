// Writing animated GIFs through giflib.
#include "gif_export.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <gif_lib.h>

#include "common/png_io.h"

namespace cellview {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;


// The application extension that makes players loop the animation forever.
bool putLoopForever(GifFileType* gif) {
    static const GifByteType kNetscape[] = "NETSCAPE2.0";
    static const GifByteType kLoopCount[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_OK && EGifPutExtensionBlock(gif, 3, kLoopCount) == GIF_OK &&
           EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

// giflib's output callback; UserData is the `this` given to EGifOpen. Returning the count really
// written lets giflib notice a short write, and only the first errno is kept, since later failures
// may just follow from it.
int GifWriter::writeToFile(GifFileType* gif, const GifByteType* data, int size) {
    auto* self = static_cast<GifWriter*>(gif->UserData);
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(size), self->output_->file());
    if (written != static_cast<size_t>(size) && self->writeErrno_ == 0) self->writeErrno_ = errno ? errno : EIO;
    return static_cast<int>(written);
}

std::unique_ptr<GifWriter> GifWriter::create(const std::filesystem::path& target, int scale, const ColourTable& colours,
                                             std::string& error) {
    auto output = PendingOutput::create(target, error);
    if (!output) return nullptr;
    std::unique_ptr<GifWriter> writer(new GifWriter(std::move(output), scale));
    if (!writer->start(colours)) {
        writer->finish(error);
        return nullptr;
    }
    return writer;
}

GifWriter::GifWriter(std::unique_ptr<PendingOutput> output, int scale)
    : output_(std::move(output)), scale_(scale) {}

// Closes the encoder only when finish() has not, and commits nothing. Closing may still write
// through `output_`, which is alive because members are destroyed after this body.
GifWriter::~GifWriter() {
    int ignored = 0;
    if (gif_) EGifCloseFile(gif_, &ignored);
}

bool GifWriter::start(const ColourTable& colours) {
    int error = 0;
    gif_ = EGifOpen(this, writeToFile, &error);
    if (!gif_) return false;
    // Selects GIF89a, the version that has the extension blocks used for looping and delays.
    EGifSetGifVersion(gif_, true);
    const RgbPalette rgb = widenColourTable(colours.data());
    GifColorType table[256];
    for (size_t i = 0; i < 256; ++i) table[i] = GifColorType{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    ColorMapObject* map = GifMakeMapObject(256, table);
    if (!map) return false;
    const bool ok = EGifPutScreenDesc(gif_, kWidth * scale_, kHeight * scale_, 8, 0, map) == GIF_OK;
    // giflib keeps its own copy of the map, so this one is freed whether or not the call
    // succeeded.
    GifFreeMapObject(map);
    if (!ok || !putLoopForever(gif_)) return false;
    // Made last, because image bytes go straight to the same FILE and must follow the header and
    // the loop extension that `gif_` has written.
    images_ = std::make_unique<GifImages>(scale_, colours,
                                          [this](const std::vector<uint8_t>& bytes) { return writeBytes(bytes); });
    return true;
}

bool GifWriter::addFrame(const VideoMemory& pixels, uint64_t delay) {
    if (failed_) return false;
    // Before the first frame `canvas_` holds no picture that players have drawn, so the whole
    // screen is sent.
    Rect rect = first_ ? Rect{0, 0, kWidth, kHeight} : changedRect(pixels);
    uint64_t left = delay;
    // Runs at least once, so a frame with delay 0 is still written. A delay of 70000 becomes two
    // images: the real rectangle for 65535, then a single pixel for the remaining 4465.
    do {
        const uint64_t part = std::min(left, kLongestDelay);
        if (!images_->add(pixels, rect, part)) return !(failed_ = true);
        left -= part;
        // The rest of a long delay: one pixel that stays as it is.
        rect = Rect{0, 0, 1, 1};
    } while (left > 0);
    canvas_ = pixels;
    first_ = false;
    return true;
}

// Narrows from all four sides. If only the pixels (10,5) and (200,7) differ, top is 5 and bottom
// 7; row 5 sets left and right to 10, and row 7 moves right to 200, giving left 10, top 5, width
// 191, height 3.
GifWriter::Rect GifWriter::changedRect(const VideoMemory& pixels) const {
    const auto row = [](const VideoMemory& m, int y) { return m.data() + y * kWidth; };
    int top = 0, bottom = kHeight - 1;
    while (top < kHeight && std::memcmp(row(pixels, top), row(canvas_, top), kWidth) == 0) ++top;
    // Nothing changed, but an image is still needed to carry the delay. Returning here also
    // guarantees that the upward search below meets a differing row.
    if (top == kHeight) return Rect{0, 0, 1, 1};
    while (std::memcmp(row(pixels, bottom), row(canvas_, bottom), kWidth) == 0) --bottom;
    int left = kWidth - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* now = row(pixels, y);
        const uint8_t* was = row(canvas_, y);
        int x = 0;
        while (x < left && now[x] == was[x]) ++x;
        left = std::min(left, x);
        int z = kWidth - 1;
        while (z > right && now[z] == was[z]) --z;
        right = std::max(right, z);
    }
    if (right < left) right = left;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

bool GifWriter::writeBytes(const std::vector<uint8_t>& bytes) {
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), output_->file());
    if (written == bytes.size()) return true;
    if (writeErrno_ == 0) writeErrno_ = errno ? errno : EIO;
    return false;
}

// Images are drained before the encoder is closed, because closing writes the trailer that must
// end the file. `images_` is gone afterwards, so no frame may be added after this call.
bool GifWriter::finish(std::string& error) {
    int gifError = 0;
    if (images_ && !images_->finish()) failed_ = true;
    images_.reset();
    if (!gif_ || EGifCloseFile(gif_, &gifError) != GIF_OK) failed_ = true;
    // Keeps the destructor from closing the encoder a second time.
    gif_ = nullptr;
    if (writeErrno_ != 0) failed_ = true;
    if (!failed_) return output_->commit(error);
    // The system's reason is preferred over giflib's, which would only say that a write failed.
    // GifErrorString gives null for codes it does not know, hence the fallback text.
    const char* why = writeErrno_ ? std::strerror(writeErrno_) : GifErrorString(gifError);
    error = "cannot write " + output_->target().string() + " (" + (why ? why : "unknown error") + ")";
    output_.reset();  // no partial file is left
    return false;
}

}  // namespace cellview
