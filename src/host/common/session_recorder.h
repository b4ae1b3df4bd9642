// Records a session as a replay script: per frame, the milliseconds the
// frame loop read from the timer, the mouse motion and button word handed to
// the emulated driver and the key table after the frame's input was
// sampled. Runs of identical frames are written as one @N line. The script
// goes to a temporary file beside the target and takes its place when the
// recording is finished, so the target is always whole, and an old one
// stays as it was when the recording cannot be written.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/common/input_sampler.h"
#include "host/common/replay_script.h"
#include "platform/files/safe_write.h"
#include "platform/timer.h"

namespace cellview {

class SessionRecorder {
public:
    // Null with `error` set ("cannot write PATH: reason") when the temporary
    // file cannot be made.
    static std::unique_ptr<SessionRecorder> create(const std::filesystem::path& target, std::string_view header,
                                                   std::string& error);
    // Finishes a recording not finished yet, so every way out leaves one.
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // The frame's input, right after it was sampled.
    void inputSampled(const FrameMouse& mouse, const std::array<uint8_t, 128>& keys);
    // The timer's count at the frame's stop, cut to the timer's 16 bits. Only
    // the first stop after an input sample belongs to that frame (the exit
    // path stops the timer once more after the last one).
    void timerStopped(uint32_t ms);
    // A whole frame taken from another recording, as a session taken over
    // from one starts with the frames that were watched.
    void addFrame(const ScriptFrame& frame);
    // Writes what is left and puts the file in place; false with `error`
    // ("PATH: reason") when any of it could not be written.
    bool finish(std::string& error);
    // finish() in two steps, for a run with other outputs that change with
    // this one: everything written and on the disk, then in place. After a
    // failed first step, abandon().
    bool finishWriting();
    bool putInPlace();
    // Drops the recording; an old file at the target stays as it was.
    void abandon();

    // "PATH: reason" once a write has failed (nothing more is written then);
    // empty while all is well.
    const std::string& failure() const { return file_.error(); }

    uint64_t framesRecorded() const { return frames_; }

private:
    SessionRecorder() = default;
    void writeRun();

    ReplacingFile file_;
    bool finished_ = false;
    bool framePending_ = false;
    ScriptFrame pending_{};
    std::string runLine_;
    uint64_t runCount_ = 0;
    uint64_t frames_ = 0;
};

// A tick source that tells the recorder every count it hands out.
class RecordingTicks final : public TickSource {
public:
    RecordingTicks(TickSource& inner, SessionRecorder& recorder) : inner_(inner), recorder_(recorder) {}
    void started() override { inner_.started(); }
    uint32_t stoppedAfterMs() override {
        const uint32_t ms = inner_.stoppedAfterMs();
        recorder_.timerStopped(ms);
        return ms;
    }

private:
    TickSource& inner_;
    SessionRecorder& recorder_;
};

}  // namespace cellview
