// Writing an export beside its target and renaming it into place.
#include "pending_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/os_files.h"

namespace cellview {

namespace {

std::string cannotWrite(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + " (" + std::strerror(error) + ")";
}

}  // namespace

std::unique_ptr<PendingOutput> PendingOutput::create(const std::filesystem::path& target, std::string& error) {
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = cannotWrite(target, errno);
        return nullptr;
    }
    // mkstemp makes the file for its owner alone; an export is an ordinary file.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = cannotWrite(target, errno);
        close(fd);
        std::remove(pattern.c_str());
        return nullptr;
    }
    return std::unique_ptr<PendingOutput>(new PendingOutput(target, pattern, file));
}

PendingOutput::PendingOutput(std::filesystem::path target, std::filesystem::path temporary, std::FILE* file)
    : target_(std::move(target)), temporary_(std::move(temporary)), file_(file) {
    // An export interrupted by a signal (Ctrl+C, a closed terminal) leaves
    // no temporary behind: the program's handler removes what is remembered.
    os::rememberTemporary(temporary_);
}

PendingOutput::~PendingOutput() {
    closeFile();
    if (!committed_) std::remove(temporary_.c_str());
    os::forgetTemporary(temporary_);
}

void PendingOutput::closeFile() {
    if (!file_) return;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
}

bool PendingOutput::commit(std::string& error) {
    int why = 0;
    if (file_ && (std::fflush(file_) != 0 || std::ferror(file_))) why = errno ? errno : EIO;
    closeFile();
    if (!why && failed_) why = EIO;
    // The data reaches the disk before the name does, so a crash leaves the
    // old file or the whole new one.
    if (!why) {
        const int fd = ::open(temporary_.c_str(), O_RDONLY);
        if (fd < 0 || ::fsync(fd) != 0) why = errno;
        if (fd >= 0) ::close(fd);
    }
    if (!why && std::rename(temporary_.c_str(), target_.c_str()) != 0) why = errno;
    if (why) {
        error = cannotWrite(target_, why);
        std::remove(temporary_.c_str());
        return false;
    }
    committed_ = true;
    os::forgetTemporary(temporary_);
    return true;
}

}  // namespace cellview
