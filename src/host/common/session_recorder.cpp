// Writing the session's replay script.
#include "host/common/session_recorder.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/system/file_calls.h"

namespace cellview {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::filesystem::path& target, std::string_view header,
                                                         std::string& error) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = os::createTemporaryFile(pattern);
    if (fd < 0) {
        error = systemError("cannot write a recording in " + folder.string());
        return nullptr;
    }
    std::FILE* file = os::streamOver(fd, "wb");
    if (!file) {
        error = systemError("cannot write " + pattern);
        os::closeFile(fd);
        os::removeFile(pattern);
        return nullptr;
    }
    std::unique_ptr<SessionRecorder> recorder(new SessionRecorder(target, pattern, file));
    if (std::fwrite(header.data(), 1, header.size(), file) != header.size()) recorder->failed_ = true;
    return recorder;
}

SessionRecorder::SessionRecorder(std::filesystem::path target, std::filesystem::path temporary, std::FILE* file)
    : target_(std::move(target)), temporary_(std::move(temporary)), file_(file) {}

SessionRecorder::~SessionRecorder() {
    std::string ignored;
    if (file_) finish(ignored);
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
    if (runCount_ > 0 && line == runLine_) {
        ++runCount_;
        return;
    }
    writeRun();
    runLine_ = std::move(line);
    runCount_ = 1;
}

void SessionRecorder::writeRun() {
    if (runCount_ == 0 || !file_) return;
    const std::string text = (runCount_ > 1 ? "@" + std::to_string(runCount_) + " " : std::string()) + runLine_ + "\n";
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    runCount_ = 0;
}

bool SessionRecorder::finish(std::string& error) {
    if (!file_) {
        error = "the recording was finished already";
        return false;
    }
    writeRun();
    if (std::fflush(file_) != 0 || !os::flushToDisk(os::descriptorOf(file_))) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!failed_ && os::replaceFile(temporary_, target_)) return true;
    error = systemError("cannot write the recording " + target_.string());
    os::removeFile(temporary_);
    return false;
}

}  // namespace cellview
