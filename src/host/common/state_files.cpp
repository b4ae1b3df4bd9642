// Writing and reading save states.
#include "host/common/state_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "host/common/sha256.h"

namespace cellview {

namespace {

std::string why() { return std::strerror(errno ? errno : EIO); }

bool writeAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The number in "cellview-state-NNNN.cvstate"; 0 for any other name.
int stateNumber(const std::string& name) {
    const std::string stem = kStateFileStem;
    const std::string extension = kStateFileExtension;
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) || !name.ends_with(extension))
        return 0;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

}  // namespace

ScreenshotNamer stateFileNamer(const std::filesystem::path& folder) {
    return ScreenshotNamer(folder, kStateFileStem, kStateFileExtension);
}

std::optional<StateFile> readStateFile(const std::filesystem::path& path, std::string& error) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    StateFile state{path, {}, {}};
    errno = 0;
    bool read = in != nullptr && !std::filesystem::is_directory(path);
    if (read) {
        uint8_t buffer[1 << 14];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) state.bytes.insert(state.bytes.end(), buffer, buffer + got);
        read = !std::ferror(in);
    }
    if (in) std::fclose(in);
    if (!read) {
        error = "cannot read the state file " + path.string() + " (" + (errno ? why() : "a folder") + ")";
        return std::nullopt;
    }
    state.sha256 = sha256Hex(state.bytes);
    return state;
}

std::string stateRefusal(const std::filesystem::path& path, SnapshotStatus status) {
    return "the state file " + path.string() + " " + snapshotStatusText(status);
}

std::optional<std::filesystem::path> writeStateFile(ScreenshotNamer& namer, std::span<const uint8_t> snapshot,
                                                    std::string& error) {
    // The name is taken first, empty, so that no other file is ever
    // replaced; the bytes go to a temporary beside it and take its place
    // once they are all on disk.
    const auto path = namer.reserve(error);
    if (!path) return std::nullopt;
    std::string temporary = (path->parent_path() / ("." + path->filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temporary.data());
    bool written = fd >= 0 && writeAll(fd, snapshot) && fsync(fd) == 0;
    const std::string reason = written ? std::string() : why();
    if (fd >= 0 && close(fd) != 0 && written) written = false;
    if (written && std::rename(temporary.c_str(), path->c_str()) == 0) return path;
    error = "cannot write " + path->string() + " (" + (reason.empty() ? why() : reason) + ")";
    if (fd >= 0) std::remove(temporary.c_str());
    std::remove(path->c_str());
    return std::nullopt;
}

std::optional<std::filesystem::path> newestStateFile(const std::filesystem::path& folder) {
    std::error_code ec;
    std::optional<std::filesystem::path> newest;
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const int number = stateNumber(entry.path().filename().string());
        if (number > highest) {
            highest = number;
            newest = entry.path();
        }
    }
    return newest;
}

std::string stateMismatch(const std::string& recording, const std::optional<std::string>& recorded,
                          const StateFile* given) {
    if (!recorded && !given) return {};
    if (!recorded)
        return recording + " starts from the beginning, not from a saved state; replay it without --load-state";
    if (!given)
        return recording + " starts from a saved state (SHA-256 " + *recorded + "); give that state with --load-state FILE";
    if (given->sha256 != *recorded)
        return given->path.string() + " is not the state " + recording + " starts from (SHA-256 " + *recorded + ")";
    return {};
}

}  // namespace cellview
