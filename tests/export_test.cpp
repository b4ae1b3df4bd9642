// cellview-replay's GIF and video exports, run as the program: the GIF is
// decoded by a decoder of its own (libavcodec's) to the exact frames and
// colours of the run, its structure and delays read with giflib; the videos
// are read back by ffprobe; and outputs that cannot be written end with
// their status and leave nothing behind.
#include <gtest/gtest.h>

#include <fstream>

#include <gif_lib.h>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "common/png_io.h"
#include "host/common/recording_timeline.h"
#include "support/test_support.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::ScratchFolder;

// One byte a pixel, a palette index, so a frame is 64000 bytes.
constexpr int kFrameBytes = 320 * 200;
using Frame = std::vector<uint8_t>;

// 30 ms a frame: walking, turning, standing; no frame is too short for GIF.
const char* kSteady = "@6 30 0 0 0 17\n@5 30 0 0 0 16\n@4 30 0 0 0\n@6 30 0 0 0 18,17\n";

// The script's lines give 6 + 5 + 4 + 6 = 21 frames of 30 ms, 630 ms in all. The frame counts,
// ranges and durations expected below rest on these numbers, so a change to the script must be
// carried through to them.
void writeSteady(const ScratchFolder& scratch) {
    const std::string text = kSteady;
    scratch.write("steady.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

// The parts are joined with blanks and not quoted, so neither the options nor the paths may hold a
// blank inside one argument.
CommandResult replay(const std::string& arguments, const std::string& scriptPath) {
    return testing::runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string() +
                               " " + arguments + " " + scriptPath);
}

// Frames lie back to back in the file without a header. A last piece shorter than 64000 bytes is
// dropped, and an empty file gives no frames.
std::vector<Frame> rawFrames(const fs::path& path) {
    const std::string bytes = testing::readTextFile(path);
    std::vector<Frame> frames;
    for (size_t at = 0; at + kFrameBytes <= bytes.size(); at += kFrameBytes)
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + kFrameBytes));
    return frames;
}

// Expected colours come from the engine's own widening of the palette, so an export that rounded
// the components differently would fail the comparison.
RgbPalette enginePalette() { return widenColourTable(testing::defaultData().palette.data()); }

// What giflib reads of the file's structure.
struct GifLayout {
    int width = 0, height = 0;
    std::vector<uint8_t> globalTable;  // RGB
    bool localTables = false;
    std::vector<int> delays;  // hundredths of a second
};

// A file that cannot be opened or read gives a layout with zero size and no pictures, which the
// callers' expectations then reject.
GifLayout readLayout(const fs::path& path) {
    GifLayout layout;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif) return layout;
    if (DGifSlurp(gif) == GIF_OK) {
        layout.width = gif->SWidth;
        layout.height = gif->SHeight;
        // The table is flattened to red, green, blue for each colour in turn, the layout of
        // RgbPalette, so the two compare byte for byte.
        if (gif->SColorMap)
            for (int i = 0; i < gif->SColorMap->ColorCount; ++i)
                for (GifByteType c : {gif->SColorMap->Colors[i].Red, gif->SColorMap->Colors[i].Green,
                                      gif->SColorMap->Colors[i].Blue})
                    layout.globalTable.push_back(c);
        for (int i = 0; i < gif->ImageCount; ++i) {
            // Once one picture has a table of its own the flag stays set.
            layout.localTables = layout.localTables || gif->SavedImages[i].ImageDesc.ColorMap != nullptr;
            // A picture without a graphics control block is recorded with delay 0. The list thus
            // keeps one entry a picture, and the gap shows up as a wrong delay.
            GraphicsControlBlock control{};
            DGifSavedExtensionToGCB(gif, i, &control);
            layout.delays.push_back(control.DelayTime);
        }
    }
    DGifCloseFile(gif, &error);
    return layout;
}

// Every picture as libavcodec's GIF decoder composes it, as RGB.
std::vector<std::vector<uint8_t>> decodeWithLibav(const fs::path& path, int& width, int& height) {
    // The width and height are those of the last picture decoded; if nothing decodes, they keep
    // the caller's values and the list is empty.
    std::vector<std::vector<uint8_t>> pictures;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return pictures;
    avformat_find_stream_info(format, nullptr);
    const AVCodec* codec = avcodec_find_decoder(format->streams[0]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[0]->codecpar);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // A packet may yield no picture or several, so the decoder is read until it has no more to
    // give for now.
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) {
            width = frame->width;
            height = frame->height;
            std::vector<uint8_t> rgb;
            for (int y = 0; y < frame->height; ++y)
                for (int x = 0; x < frame->width; ++x) {
                    // Rows are linesize bytes apart, which may be more than 4 * width because of
                    // padding. The fourth byte, alpha, is left out, and the other three are turned
                    // round into RGB.
                    const uint8_t* p = frame->data[0] + y * frame->linesize[0] + 4 * x;  // BGRA in memory
                    rgb.insert(rgb.end(), {p[2], p[1], p[0]});
                }
            pictures.push_back(std::move(rgb));
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        avcodec_send_packet(context, packet);
        // The packet is reused by the next read, so its data must be released first, or it would
        // leak.
        av_packet_unref(packet);
        drain();
    }
    // A null packet tells the decoder that the input has ended, so that pictures it still holds
    // come out in the last drain.
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return pictures;
}

// The engine's frame in RGB, each pixel repeated `scale` times both ways.
std::vector<uint8_t> inRgb(const Frame& frame, int scale) {
    // Integer division does the repeating: at scale 2, output columns 0 and 1 both read column 0,
    // and column 639 reads column 319.
    const RgbPalette palette = enginePalette();
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 200 * scale; ++y)
        for (int x = 0; x < 320 * scale; ++x) {
            // Palette entries are three bytes long, so colour 5 starts at byte 15.
            const size_t i = 3u * frame[static_cast<size_t>((y / scale) * 320 + x / scale)];
            rgb.insert(rgb.end(), {palette[i], palette[i + 1], palette[i + 2]});
        }
    return rgb;
}

// Consecutive repeats made one, each with how many frames it stood for.
std::vector<std::pair<Frame, int>> distinctRuns(const std::vector<Frame>& frames) {
    // Only neighbours are merged: A A B A becomes A twice, B once, A once. The exports are
    // expected to hold one picture for each such run, shown for as long as its frames together.
    std::vector<std::pair<Frame, int>> runs;
    for (const Frame& f : frames) {
        if (!runs.empty() && runs.back().first == f) ++runs.back().second;
        else runs.emplace_back(f, 1);
    }
    return runs;
}

// The size here is the one libavcodec decoded, while the layout carries giflib's reading of the
// same file.
struct Exported {
    std::vector<Frame> frames;  // the run's own, from --frames
    GifLayout layout;
    std::vector<std::vector<uint8_t>> pictures;
    int width = 0, height = 0;
};

// One run of the program writes both the GIF and the raw frames, so the two can be compared
// without relying on a second run being equal. The error stream must stay empty, as it is not a
// terminal here. Failures are reported without stopping, so the caller still receives whatever
// could be read.
Exported exportGif(const ScratchFolder& scratch, const std::string& scriptPath, const std::string& options) {
    const fs::path gif = scratch.path() / "run.gif";
    const CommandResult r = replay("--gif " + gif.string() + " --frames " + (scratch.path() / "raw").string() + " " +
                                       options, scriptPath);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Exported e;
    e.frames = rawFrames(scratch.path() / "raw");
    e.layout = readLayout(gif);
    e.pictures = decodeWithLibav(gif, e.width, e.height);
    return e;
}

TEST(GifExport, HoldsTheRunsFramesInItsExactColours) {
    ScratchFolder scratch;
    writeSteady(scratch);
    const Exported e = exportGif(scratch, (scratch.path() / "steady.txt").string(), "");
    const auto runs = distinctRuns(e.frames);
    ASSERT_EQ(e.frames.size(), 21u);
    // Guards the test itself: if the script hardly moved the view, nearly all frames would merge
    // and the comparisons below would prove little.
    ASSERT_GT(runs.size(), 10u);
    EXPECT_EQ(e.layout.width, 320);
    EXPECT_EQ(e.layout.height, 200);
    const RgbPalette palette = enginePalette();
    EXPECT_EQ(e.layout.globalTable, std::vector<uint8_t>(palette.begin(), palette.end()));
    // A local table would take the place of the global one for its picture, so the check of the
    // global table covers the file only without them.
    EXPECT_FALSE(e.layout.localTables);
    ASSERT_EQ(e.pictures.size(), runs.size());
    ASSERT_EQ(e.layout.delays.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(e.pictures[i], inRgb(runs[i].first, 1)) << "picture " << i;
        // Delays are in hundredths of a second and a frame lasts 30 ms, so a picture standing for
        // four frames must wait 12.
        EXPECT_EQ(e.layout.delays[i], 3 * runs[i].second) << "picture " << i;
    }
}

// Here frames may be too short for a GIF delay, so the pictures need not match the runs one to
// one. What must hold is the total time, a smallest delay and the order.
TEST(GifExport, FastFramesKeepTheTotalTimeAndPlayableDelays) {
    ScratchFolder scratch;
    const std::string script = (fs::path(CELLVIEW_TEST_SOURCE_DIR) / "regression" / "door.txt").string();
    const Exported e = exportGif(scratch, script, "");
    ReplayScript parsed;
    ASSERT_FALSE(parseReplayScript(testing::readTextFile(script), parsed));
    const RecordingTimeline timeline(parsed);
    int total = 0;
    for (int d : e.layout.delays) {
        EXPECT_GE(d, 2) << "browsers play shorter delays at 100 ms";
        total += d;
    }
    // Hundredths are compared with whole hundredths of the run, rounded down: a run of 1234 ms
    // must give delays that add up to 123. Time of frames that get no picture must therefore go to
    // others.
    EXPECT_EQ(static_cast<uint64_t>(total), timeline.totalMs() / 10);
    // Each picture is one of the run's frames, in the run's order.
    size_t next = 0;
    // The search only moves forward, so frames without a picture are passed over but a picture
    // from earlier in the run is not found again. The index stays on the match, so the next
    // picture may match the same frame.
    for (size_t i = 0; i < e.pictures.size(); ++i) {
        while (next < e.frames.size() && inRgb(e.frames[next], 1) != e.pictures[i]) ++next;
        ASSERT_LT(next, e.frames.size()) << "picture " << i << " is no frame of the run, or out of order";
    }
}

TEST(GifExport, FromToAndScale) {
    ScratchFolder scratch;
    writeSteady(scratch);
    const std::string script = (scratch.path() / "steady.txt").string();
    // Frames 3 ... 14 are those starting at 90 ms and before 450 ms.
    for (const char* range : {"--from 3 --to 15", "--from 0.1s --to 0.45s", "--from 0:00.09 --to 15"}) {
        // The three ranges name the same frames in different ways. Frame 3 shows from 90 to 120
        // ms, so 0.1s falls inside it and it is included whole; frame 15 starts at 15 * 30 = 450
        // ms, so an end of 0.45s leaves it out.
        SCOPED_TRACE(range);
        const Exported e = exportGif(scratch, script, std::string(range) + " --scale 2");
        // The raw frames cover the whole run whatever the range, so the part is cut out here. Runs
        // are counted after the cut, since a run crossing the edge counts only with its inner
        // frames.
        const std::vector<Frame> part(e.frames.begin() + 3, e.frames.begin() + 15);
        const auto runs = distinctRuns(part);
        EXPECT_EQ(e.width, 640);
        EXPECT_EQ(e.height, 400);
        ASSERT_EQ(e.pictures.size(), runs.size());
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(e.pictures[i], inRgb(runs[i].first, 2)) << i;
    }
}

// One ffprobe value of the video's first stream or of the file.
std::string probe(const fs::path& video, const std::string& entry) {
    // The options make ffprobe print the bare value without key or section lines. Counting frames
    // makes it decode the stream, which is what fills nb_read_frames.
    const CommandResult r = testing::runCommand("ffprobe -v error -count_frames -select_streams v:0 -show_entries " +
                                                entry + " -of default=nw=1:nk=1 " + video.string());
    std::string value = r.out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    return value;
}

TEST(VideoExport, FfprobeReadsTheFramesTheirTimeAndTheShape) {
    if (testing::runCommand("ffprobe -version").status != 0) GTEST_SKIP() << "no ffprobe";
    ScratchFolder scratch;
    writeSteady(scratch);
    // The first case gives no scale and expects 640x400, so video is doubled by default; the other
    // two set the scale themselves.
    const struct {
        const char* name;
        const char* codec;
        const char* scale;
        const char* size;
    } cases[] = {
        {"run.mp4", "h264", "", "640x400"},
        {"run.mkv", "h264", "--scale 1", "320x200"},
        {"run.webm", "vp9", "--scale 2", "640x400"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path video = scratch.path() / c.name;
        const CommandResult r = replay("--video " + video.string() + " " + c.scale + " --frames " +
                                           (scratch.path() / "raw").string(),
                                       (scratch.path() / "steady.txt").string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // As with the GIF, repeated frames are stored once and held longer, so the frame count
        // expected is that of the runs and not 21.
        const auto runs = distinctRuns(rawFrames(scratch.path() / "raw"));
        fs::remove(scratch.path() / "raw");
        EXPECT_EQ(probe(video, "stream=codec_name"), c.codec);
        EXPECT_EQ(probe(video, "stream=width") + "x" + probe(video, "stream=height"), c.size);
        // Stored pixels 5:6 wide, so the picture shows at 4:3 (.mp4 rounds the shown width).
        const std::string shown = probe(video, "stream=display_aspect_ratio");
        // The ratio comes as two numbers with a colon between them. With 5:6 pixels, 320 * 5 to
        // 200 * 6 is 1600:1200, which is 4:3.
        const size_t colon = shown.find(':');
        ASSERT_NE(colon, std::string::npos) << shown;
        EXPECT_NEAR(std::stod(shown.substr(0, colon)) / std::stod(shown.substr(colon + 1)), 4.0 / 3.0, 0.003) << shown;
        EXPECT_EQ(probe(video, "stream=nb_read_frames"), std::to_string(runs.size()));
        // 21 frames of 30 ms; holding repeats longer must not shorten the video, not even when the
        // last picture is a held one.
        EXPECT_NEAR(std::stod(probe(video, "format=duration")), 0.630, 0.0015);
    }
}

TEST(Exports, BadRequestsAreRefusedBeforeAnythingIsWritten) {
    ScratchFolder scratch;
    writeSteady(scratch);
    // This is the target of the second case, and with steady.txt it makes up the two entries that
    // may be in the scratch folder after a refusal.
    fs::create_directory(scratch.path() / "folder");
    const std::string s = scratch.path().string();
    const struct {
        std::string options;
        const char* says;
    } cases[] = {
        {"--gif " + s + "/missing/run.gif", "cannot write"},
        {"--gif " + s + "/folder", "is a folder"},
        {"--video " + s + "/run.avi", "--video needs"},
        {"--gif " + s + "/run.gif --from 15 --to 3", "nothing to export"},
        {"--gif " + s + "/run.gif --from 9s", "nothing to export"},
        {"--gif " + s + "/run.gif --from 1.5", "--from must be"},
        {"--gif " + s + "/run.gif --scale 9", "--scale"},
    };
    for (const auto& c : cases) {
        // A state file is asked for as well, so the count below also shows that the refusal came
        // before the run's other outputs. The run lasts 0.63 s, so 9s lies past its end; a number
        // without a unit is a frame and must be whole, which rules out 1.5.
        const CommandResult r = replay(c.options + " --state " + s + "/state", s + "/steady.txt");
        EXPECT_EQ(r.status, testing::kUsageError) << c.options;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.options << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(scratch.path())) left.push_back(entry.path().filename());
        EXPECT_EQ(left.size(), 2u) << c.options << " left files behind";
    }
}

// A disk that fills up while the export is written: the export fails with
// its own line and status, leaves no part of itself, and the other outputs
// of the run are whole.
TEST(Exports, AFullDiskFailsTheExportAloneAndLeavesNoPart) {
    ScratchFolder scratch;
    writeSteady(scratch);
    const std::string s = scratch.path().string();
    fs::create_directory(scratch.path() / "small");
    // Tries out the mount alone, since it needs user and mount namespaces that a system may deny.
    // The mount belongs to the namespace and goes away when the command ends.
    if (testing::runCommand("unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " + s + "/small'").status != 0)
        GTEST_SKIP() << "no private mounts here";
    // The state of a run without an export is the measure for the runs whose export fails.
    const CommandResult whole = replay("--state " + s + "/expected", s + "/steady.txt");
    ASSERT_EQ(whole.status, 0);
    for (const char* name : {"run.gif", "run.mp4"}) {
        SCOPED_TRACE(name);
        // Mount, run and listing share one shell because the small disk is visible only inside its
        // namespace. An export that succeeds exits 0 and so fails the status check. Otherwise the
        // status is saved before ls overwrites it and is passed on at the end, and the listing
        // becomes the command's output.
        const std::string command = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " + s + "/small && " +
                                    CELLVIEW_REPLAY_TOOL + " --data " + testing::defaultDataFolder().string() +
                                    (std::string(name).ends_with("gif") ? " --gif " : " --video ") + s + "/small/" +
                                    name + " --state " + s + "/state " + s + "/steady.txt && exit 0; status=$?; ls -A " +
                                    s + "/small; exit $status'";
        const CommandResult r = testing::runCommand(command);
        EXPECT_EQ(r.status, testing::kWriteFailed) << r.err;
        EXPECT_EQ(r.err, "cellview-replay: cannot write " + s + "/small/" + name + " (No space left on device)\n");
        EXPECT_EQ(r.out, "") << "files left on the full disk";
        // The state goes to the ordinary scratch folder and not the small disk, so a failed export
        // must not have cut the run short.
        EXPECT_EQ(testing::readTextFile(s + "/state"), testing::readTextFile(s + "/expected"));
    }
}

TEST(Exports, AnInterruptedExportLeavesNoPart) {
    ScratchFolder scratch;
    // A million frames of 16 ms are 16000 s of recording, far more than can be exported in the
    // half second before the signal.
    const std::string endless = "@1000000 16 0 0 0 17\n";
    scratch.write("endless.txt", std::vector<uint8_t>(endless.begin(), endless.end()));
    const std::string s = scratch.path().string();
    for (const char* signal : {"INT", "TERM"}) {
        const CommandResult r = testing::runCommand("timeout -s " + std::string(signal) + " 0.5 " + CELLVIEW_REPLAY_TOOL +
                                                    " --data " + testing::defaultDataFolder().string() + " --gif " + s +
                                                    "/run.gif --video " + s + "/run.mp4 " + s + "/endless.txt");
        // timeout ends with 124 when it had to send its signal, whatever the program's own status,
        // so this proves that the export was still running when it was stopped.
        EXPECT_EQ(r.status, 124) << signal;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(scratch.path())) left.push_back(entry.path().filename());
        // The whole folder is compared, so partly written files under any other name would be
        // found too.
        EXPECT_EQ(left, std::vector<std::string>{"endless.txt"}) << signal;
    }
}

TEST(Exports, ShowProgressOnATerminalOnly) {
    ScratchFolder scratch;
    writeSteady(scratch);
    const std::string s = scratch.path().string();
    const std::string run = std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string() +
                            " --gif " + s + "/run.gif " + s + "/steady.txt";
    // script runs the command on a pseudo-terminal, and what the program prints there arrives on
    // the output stream, errors included. With -e it passes on the program's status, and /dev/null
    // takes the recording it would otherwise keep.
    const CommandResult onTerminal = testing::runCommand("script -qec '" + run + "' /dev/null");
    EXPECT_EQ(onTerminal.status, 0);
    EXPECT_NE(onTerminal.out.find("/21 frames ("), std::string::npos) << onTerminal.out;
    EXPECT_NE(onTerminal.out.find("frames/s"), std::string::npos);
    const CommandResult piped = testing::runCommand(run);
    // Here the error stream is captured and is no terminal, so no progress may appear.
    EXPECT_EQ(piped.err, "");
}

}  // namespace
}  // namespace cellview
