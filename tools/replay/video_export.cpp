// Writing videos through libavformat, libavcodec and libswscale.
#include "video_export.h"

#include <algorithm>
#include <cstring>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "common/png_io.h"

namespace cellview {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
// The time base of the encoder, so a frame's pts is simply its start in milliseconds.
constexpr AVRational kMillisecond{1, 1000};

// The extension with its dot, with only A to Z lowered, so FILE.MP4 gives .mp4. A name without an
// extension gives an empty string.
std::string extensionOf(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// open() relies on this choice: .webm gets VP9 and the other two get H.264.
bool videoContainerKnown(const std::filesystem::path& path) {
    const std::string ext = extensionOf(path);
    return ext == ".mp4" || ext == ".mkv" || ext == ".webm";
}

std::unique_ptr<VideoWriter> VideoWriter::create(const std::filesystem::path& target, int scale,
                                                 const ColourTable& colours, int framesPerSecond,
                                                 std::string& error) {
    // The encoders' own reports would bury the tool's one line.
    av_log_set_level(AV_LOG_ERROR);
    auto output = PendingOutput::create(target, error);
    if (!output) return nullptr;
    output->closeFile();  // the muxer opens the file itself
    // The writer owns the pending output from here on, so when open() fails, destroying the writer
    // also removes the temporary file.
    std::unique_ptr<VideoWriter> writer(new VideoWriter(std::move(output), scale, colours));
    if (!writer->open(framesPerSecond, error)) return nullptr;
    return writer;
}

VideoWriter::VideoWriter(std::unique_ptr<PendingOutput> output, int scale, const ColourTable& colours)
    : output_(std::move(output)), scale_(scale) {
    // Widened once here, so that addFrame() can copy three ready bytes for each colour index.
    const RgbPalette rgb = widenColourTable(colours.data());
    std::memcpy(rgb_, rgb.data(), sizeof rgb_);
}

// open() can stop at any step, so some of these may still be null, which the libraries' free
// functions accept. avformat_free_context does not close the file, so that comes before it.
// finish() leaves pb null after closing, so nothing is closed twice. The output_ member goes after
// this body, when the file is already closed.
VideoWriter::~VideoWriter() {
    sws_freeContext(convert_);
    av_packet_free(&packet_);
    av_frame_free(&rgbFrame_);
    av_frame_free(&yuvFrame_);
    avcodec_free_context(&codec_);
    if (format_ && format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
}

void VideoWriter::fail(const char* what, int code) {
    // Keeps the first failure, which is the cause; later ones tend to follow from it.
    if (!error_.empty()) return;
    // A failed write says why in the system's words; the encoder's own
    // failures say it was the encoder.
    const std::string why = what ? std::string(what) + ": " + avError(code) : avError(code);
    error_ = "cannot write " + output_->target().string() + " (" + why + ")";
}

// Failed returns free nothing themselves: what has been allocated so far sits in members and is
// left to the destructor.
bool VideoWriter::open(int framesPerSecond, std::string& error) {
    const bool webm = extensionOf(output_->target()) == ".webm";
    const std::string target = output_->target().string();
    const auto failed = [&](const std::string& why) {
        error = "cannot write " + target + " (" + why + ")";
        return false;
    };
    // The container is picked from the target's name, while avio_open below writes to the
    // temporary one.
    if (avformat_alloc_output_context2(&format_, nullptr, nullptr, target.c_str()) < 0 || !format_)
        return failed("no container for this name");
    const AVCodec* codec = avcodec_find_encoder_by_name(webm ? "libvpx-vp9" : "libx264");
    if (!codec) return failed(std::string(webm ? "VP9" : "H.264") + " encoder missing");
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    if (!stream_ || !codec_) return failed("out of memory");
    codec_->width = kWidth * scale_;
    codec_->height = kHeight * scale_;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = kMillisecond;
    // Only the expected rate. The real timing comes from each frame's own millisecond pts, so
    // frames may last unequally long.
    codec_->framerate = AVRational{framesPerSecond, 1};
    // Square screen pixels were never the plan: 320 x 200 filled a 4:3 tube.
    codec_->sample_aspect_ratio = AVRational{5, 6};
    // These tags tell a player how to turn the stream back into RGB. They must agree with the
    // matrix and range given to sws_setColorspaceDetails below, or the colours would shift.
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = AVCOL_TRC_BT709;
    codec_->colorspace = AVCOL_SPC_BT709;
    codec_->color_range = AVCOL_RANGE_MPEG;
    // Some containers store the codec's headers once, at the front, instead of in the stream. The
    // flag must be set before the encoder is opened.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    // The encoders' fast settings: an export should take less time than
    // watching it, and flat pixel art needs little search to look right.
    codec_->thread_count = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (webm) {
        av_dict_set(&settings, "crf", "20", 0);
        // With libvpx, a bitrate of 0 makes crf a pure constant-quality setting; otherwise the
        // bitrate would act as a cap.
        av_dict_set(&settings, "b", "0", 0);
        av_dict_set(&settings, "deadline", "realtime", 0);
        av_dict_set(&settings, "cpu-used", "8", 0);
        av_dict_set(&settings, "row-mt", "1", 0);
        av_dict_set(&settings, "tile-columns", "2", 0);
    } else {
        av_dict_set(&settings, "crf", "16", 0);
        av_dict_set(&settings, "preset", "superfast", 0);
        av_dict_set(&settings, "tune", "animation", 0);
    }
    int code = avcodec_open2(codec_, codec, &settings);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&settings);
    if (code < 0) return failed("encoder: " + avError(code));
    // Copied only after the encoder is open, because opening it is what fills in the codec headers
    // the container needs.
    if ((code = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0) return failed(avError(code));
    // A wish only: writing the header may change it, which is why encode() rescales every packet.
    stream_->time_base = kMillisecond;
    // With 5:6 pixels, a 640 x 400 picture is shown about 533 wide and 400 high, which is 4:3.
    stream_->sample_aspect_ratio = codec_->sample_aspect_ratio;
    if ((code = avio_open(&format_->pb, output_->temporaryPath().c_str(), AVIO_FLAG_WRITE)) < 0)
        return failed(avError(code));
    if ((code = avformat_write_header(format_, nullptr)) < 0) return failed(avError(code));

    rgbFrame_ = av_frame_alloc();
    yuvFrame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!rgbFrame_ || !yuvFrame_ || !packet_) return failed("out of memory");
    for (AVFrame* f : {rgbFrame_, yuvFrame_}) {
        f->width = codec_->width;
        f->height = codec_->height;
    }
    rgbFrame_->format = AV_PIX_FMT_RGB24;
    yuvFrame_->format = AV_PIX_FMT_YUV420P;
    // The buffers are sized from the width, height and format set above, so those must come first.
    if (av_frame_get_buffer(rgbFrame_, 0) < 0 || av_frame_get_buffer(yuvFrame_, 0) < 0) return failed("out of memory");
    // Both sizes are equal, as addFrame() has already enlarged the picture. What is left is the
    // change to YUV with its colour planes at half resolution.
    convert_ = sws_getContext(codec_->width, codec_->height, AV_PIX_FMT_RGB24, codec_->width, codec_->height,
                              AV_PIX_FMT_YUV420P, SWS_POINT | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                              nullptr);
    if (!convert_) return failed("no colour conversion");
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Full-range RGB goes in and limited-range YUV comes out, with brightness at 0 and contrast
    // and saturation at 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(convert_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return true;
}

bool VideoWriter::addFrame(const VideoMemory& pixels, uint64_t startMs, uint64_t durationMs) {
    if (!error_.empty()) return false;
    int code = av_frame_make_writable(rgbFrame_);
    if (code < 0) return fail("frame", code), false;
    const int s = scale_;
    for (int y = 0; y < kHeight; ++y) {
        // Rows are stepped by linesize, which can be larger than three bytes per pixel because of
        // padding.
        uint8_t* row = rgbFrame_->data[0] + static_cast<ptrdiff_t>(y * s) * rgbFrame_->linesize[0];
        const uint8_t* source = pixels.data() + y * kWidth;
        // At scale 2, source pixel 5 fills output columns 10 and 11, bytes 30 to 35 of the row.
        for (int x = 0; x < kWidth; ++x)
            for (int r = 0; r < s; ++r) std::memcpy(row + 3 * (x * s + r), rgb_[source[x]], 3);
        // Only the first of the s output rows is built pixel by pixel, and the others are copies:
        // at scale 2, source row 3 makes row 6 and is copied to row 7.
        for (int r = 1; r < s; ++r)
            std::memcpy(row + static_cast<ptrdiff_t>(r) * rgbFrame_->linesize[0], row, static_cast<size_t>(3 * kWidth * s));
    }
    // The encoder may still hold a reference to the last picture sent. This gives the frame a
    // buffer of its own in that case, so that the conversion does not overwrite a picture waiting
    // to be encoded.
    if ((code = av_frame_make_writable(yuvFrame_)) < 0) return fail("frame", code), false;
    sws_scale(convert_, rgbFrame_->data, rgbFrame_->linesize, 0, codec_->height, yuvFrame_->data, yuvFrame_->linesize);
    yuvFrame_->pts = static_cast<int64_t>(startMs);
    // Packets can come out later than their frames and in another order, so the length is kept by
    // pts until encode() meets the packet with the same one. Starts must therefore differ between
    // frames.
    durations_[yuvFrame_->pts] = static_cast<int64_t>(durationMs);
    return encode(yuvFrame_);
}

// Sends a frame (null: the end) and writes every packet that is ready.
bool VideoWriter::encode(AVFrame* frame) {
    int code = avcodec_send_frame(codec_, frame);
    if (code < 0) return fail("encoder", code), false;
    // One frame may yield no packet or several. The loop ends with EAGAIN when the encoder wants
    // more input, or with EOF once it has been drained; both are normal.
    while ((code = avcodec_receive_packet(codec_, packet_)) >= 0) {
        if (auto d = durations_.find(packet_->pts); d != durations_.end()) {
            packet_->duration = d->second;
            durations_.erase(d);
        }
        // This converts the duration along with the timestamps, so the duration has to be set
        // before it.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // The call takes over the packet's data and leaves packet_ blank, ready for the next
        // round.
        code = av_interleaved_write_frame(format_, packet_);
        // Output is buffered, so a failed write may show only in pb. Checking it here stops the
        // export at the first packet after a full disk, for instance, instead of at the end.
        if (code >= 0 && format_->pb->error < 0) code = format_->pb->error;
        if (code < 0) return fail(nullptr, code), false;
    }
    if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) return fail("encoder", code), false;
    return true;
}

// The null frame drains the pictures the encoder still holds, and their packets must be written
// before the trailer. After an earlier failure both steps are skipped and only the file is closed.
bool VideoWriter::finish(std::string& error) {
    if (error_.empty()) encode(nullptr);
    if (error_.empty()) {
        const int code = av_write_trailer(format_);
        if (code < 0) fail(nullptr, code);
    }
    if (format_->pb) {
        // Closing writes out the last buffered bytes, so it can fail too. It has to come before
        // commit() renames the file.
        const int code = avio_closep(&format_->pb);
        if (code < 0) fail(nullptr, code);
    }
    if (!error_.empty()) {
        error = error_;
        // Dropping the output removes the temporary file now, not when the writer is destroyed.
        // error_ stays set, so a later addFrame() returns at once.
        output_.reset();
        return false;
    }
    return output_->commit(error);
}

}  // namespace cellview
