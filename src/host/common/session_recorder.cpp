// Writing the session's replay script.
#include "host/common/session_recorder.h"

#include <string>

namespace cellview {

// Turns sampled input and timer counts into script lines in which repeated frames are counted.
// inputSampled() parks a frame's mouse and keys in pending_, the next timerStopped() adds the
// milliseconds, and addFrame() holds the resulting line back with its count until a different one
// arrives. finish() writes that last run and then puts the file in place. A recorder whose file
// did not open is marked finished, so its destructor does not try to finish it.
std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::filesystem::path& target, std::string_view header,
                                                         std::string& error) {
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder());
    if (!recorder->file_.open(target)) {
        error = "cannot write " + recorder->file_.error();
        recorder->finished_ = true;
        return nullptr;
    }
    recorder->file_.write(header);
    return recorder;
}

SessionRecorder::~SessionRecorder() {
    std::string ignored;
    if (!finished_) finish(ignored);
}

void SessionRecorder::inputSampled(const FrameMouse& mouse, const std::array<uint8_t, 128>& keys) {
    pending_.dx = mouse.dx;
    pending_.dy = mouse.dy;
    pending_.buttons = mouse.buttons;
    pending_.keys = keys;
    framePending_ = true;
}

void SessionRecorder::timerStopped(uint32_t ms) {
    if (!framePending_) return;
    framePending_ = false;
    pending_.ms = static_cast<uint16_t>(ms);
    addFrame(pending_);
}

void SessionRecorder::addFrame(const ScriptFrame& frame) {
    std::string line = formatScriptFrame(frame);
    ++frames_;
    // Compared as text, so frames are equal when their script lines are: three in a row end as one
    // line starting "@3 ", a single one has no prefix.
    if (runCount_ > 0 && line == runLine_) {
        ++runCount_;
        return;
    }
    writeRun();
    runLine_ = std::move(line);
    runCount_ = 1;
}

void SessionRecorder::writeRun() {
    if (runCount_ == 0) return;
    const std::string text = (runCount_ > 1 ? "@" + std::to_string(runCount_) + " " : std::string()) + runLine_ + "\n";
    file_.write(text);
    // Zero means that no run is held, so another call writes nothing.
    runCount_ = 0;
}

bool SessionRecorder::finish(std::string& error) {
    if (finished_) {
        error = "the recording was finished already";
        return false;
    }
    if (finishWriting() && putInPlace()) return true;
    error = file_.error();
    abandon();
    return false;
}

bool SessionRecorder::finishWriting() {
    // Set before writing, so the destructor does not start finish() again, however the two steps
    // turn out.
    finished_ = true;
    writeRun();
    return file_.finishWriting();
}

bool SessionRecorder::putInPlace() { return file_.putInPlace(); }

void SessionRecorder::abandon() {
    finished_ = true;
    file_.abandon();
}

}  // namespace cellview
