// Writing the session's replay script.
#include "host/common/session_recorder.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace cellview {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// mkstemp makes the file for its owner alone; a recording is an ordinary file.
void giveOrdinaryPermissions(int fd) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
}

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::create(const std::filesystem::path& target, std::string_view header,
                                                         std::string& error) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = systemError("cannot write a recording in " + folder.string());
        return nullptr;
    }
    giveOrdinaryPermissions(fd);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = systemError("cannot write " + pattern);
        close(fd);
        std::remove(pattern.c_str());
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
    if (std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (!failed_ && std::rename(temporary_.c_str(), target_.c_str()) == 0) return true;
    error = systemError("cannot write the recording " + target_.string());
    std::remove(temporary_.c_str());
    return false;
}

}  // namespace cellview
