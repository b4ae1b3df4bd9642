// Writing an export beside its target and renaming it into place.
#include "pending_output.h"

#include <cerrno>
#include <cstring>

#include "platform/files/os_files.h"
#include "platform/files/safe_write.h"

namespace cellview {

namespace {

std::string cannotWrite(const std::filesystem::path& path, int error) {
    return "cannot write " + path.string() + " (" + std::strerror(error) + ")";
}

}  // namespace

std::unique_ptr<PendingOutput> PendingOutput::create(const std::filesystem::path& target, std::string& error) {
    // Made new, never opened over a name someone else put there, and
    // remembered in the same moment, so that a signal (Ctrl+C, a closed
    // terminal) never leaves it behind.
    for (int attempt = 0;; ++attempt) {
        const std::filesystem::path temporary = temporaryNameFor(target);
        os::File made;
        const std::error_code code = os::createTemporary(temporary, os::newFilePermissions(), made);
        if (code == std::errc::file_exists && attempt < 100) continue;
        if (code) {
            error = cannotWrite(target, code.value());
            return nullptr;
        }
        std::FILE* file = os::streamOver(made.handle, "wb");
        if (!file) {
            error = cannotWrite(target, errno);
            os::closeFile(made);
            os::removeFile(temporary);
            os::forgetTemporary(temporary);
            return nullptr;
        }
        return std::unique_ptr<PendingOutput>(new PendingOutput(target, temporary, file));
    }
}

PendingOutput::PendingOutput(std::filesystem::path target, std::filesystem::path temporary, std::FILE* file)
    : target_(std::move(target)), temporary_(std::move(temporary)), file_(file) {}

PendingOutput::~PendingOutput() {
    closeFile();
    if (!committed_) os::removeFile(temporary_);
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
    // The data reaches the disk before the name does, so a crash leaves the
    // old file or the whole new one.
    if (!why && file_) {
        if (const std::error_code code = os::flushToDisk(os::File{os::descriptorOf(file_)})) why = code.value();
    }
    closeFile();
    if (!why && failed_) why = EIO;
    if (!why) {
        if (const std::error_code code = os::replace(temporary_, target_)) why = code.value();
    }
    if (why) {
        error = cannotWrite(target_, why);
        os::removeFile(temporary_);
        return false;
    }
    committed_ = true;
    os::forgetTemporary(temporary_);
    return true;
}

}  // namespace cellview
