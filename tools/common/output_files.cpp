// Checking output paths without writing anything.
#include "common/output_files.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/system/file_calls.h"

namespace cellview {

namespace {

namespace fs = std::filesystem;

fs::path folderOf(const fs::path& path) {
    const fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// A folder new entries can be made in; empty when so.
std::string writableFolderProblem(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) return folder.string() + ": no such folder";
    if (!fs::is_directory(status)) return folder.string() + ": not a folder";
    if (!os::mayCreateIn(folder)) return folder.string() + ": " + std::strerror(errno);
    return {};
}

}  // namespace

std::string outputFileProblem(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return writableFolderProblem(folderOf(path));
    if (fs::is_directory(status)) return "is a folder";
    if (!os::mayWriteFile(path)) return std::strerror(errno);
    return {};
}

std::string outputFolderProblem(const fs::path& path) {
    // The nearest part of the path that is there decides.
    fs::path existing = path;
    std::error_code ec;
    while (!fs::exists(existing, ec)) {
        const fs::path up = folderOf(existing);
        if (up == existing) break;
        existing = up;
    }
    return writableFolderProblem(existing);
}

FrameAndStateFiles::FrameAndStateFiles(std::string framesPath, std::string statePath)
    : framesPath_(std::move(framesPath)), statePath_(std::move(statePath)) {}

FrameAndStateFiles::~FrameAndStateFiles() { close(); }

std::string FrameAndStateFiles::problem() const {
    for (const std::string* path : {&framesPath_, &statePath_}) {
        if (path->empty()) continue;
        if (const std::string why = outputFileProblem(*path); !why.empty())
            return "cannot write " + *path + " (" + why + ")";
    }
    return {};
}

bool FrameAndStateFiles::open(std::string& error) {
    if (!framesPath_.empty() && !(frames_ = std::fopen(framesPath_.c_str(), "ab"))) {
        error = "cannot write " + framesPath_ + " (" + std::strerror(errno) + ")";
        return false;
    }
    if (!statePath_.empty()) {
        state_.open(statePath_, std::ios::binary | std::ios::trunc);
        if (!state_) {
            error = "cannot write " + statePath_;
            return false;
        }
    }
    return true;
}

void FrameAndStateFiles::writeFrame(const uint8_t* bytes, size_t size) {
    if (frames_ && std::fwrite(bytes, 1, size, frames_) != size) failed_ = true;
}

bool FrameAndStateFiles::close() {
    if (frames_ && std::fclose(frames_) != 0) failed_ = true;
    frames_ = nullptr;
    if (state_.is_open()) {
        state_.close();
        if (!state_) failed_ = true;
    }
    return !failed_;
}

}  // namespace cellview
