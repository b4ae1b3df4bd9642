// The file calls on POSIX systems: plain descriptors, closed on exec.
#include "platform/system/file_calls.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cellview::os {

// Maps the interface onto POSIX calls, leaving errno as the system set it for the caller to read.
// Descriptors opened by path are closed on exec, so child programs do not inherit them. Reads and
// writes go on after a signal, and rights are set on the open descriptor, not through a name that
// could change meanwhile.
int openForReading(const std::filesystem::path& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

int openForWriting(const std::filesystem::path& path, bool mustBeNew) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (mustBeNew ? O_EXCL : O_TRUNC), 0666);
}

int createTemporaryFile(std::string& pattern) {
    // The chosen name is written over the XXXXXX in the caller's string, which is how the caller
    // learns it.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fd;
    // mkstemp makes the file for its owner alone; ours are ordinary files.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
    return fd;
}

std::ptrdiff_t readSome(int fd, void* buffer, size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        // Only an interruption before any byte moved is retried. A short count is returned as it
        // is, so a caller wanting the full size must loop.
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::ptrdiff_t writeSome(int fd, const void* bytes, size_t size) {
    for (;;) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote >= 0 || errno != EINTR) return wrote;
    }
}

bool flushToDisk(int fd) { return ::fsync(fd) == 0; }

// An interrupted close has still released the descriptor (Linux), so it is
// not retried and not a failure.
int closeFile(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : -1; }

std::FILE* openStream(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }
std::FILE* streamOver(int fd, const char* mode) { return ::fdopen(fd, mode); }
int descriptorOf(std::FILE* stream) { return ::fileno(stream); }

// Works within one file system only; across two, rename fails with EXDEV.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool removeFile(const std::filesystem::path& path) { return ::unlink(path.c_str()) == 0; }

bool mayWriteFile(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }
// Making an entry takes the right to search the folder as well as to write it.
bool mayCreateIn(const std::filesystem::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

bool keepRightsOf(const std::filesystem::path& like, int fd) {
    struct stat existing {};
    // The mask drops the file-type bits: 0100600 becomes 0600. fchmod ignores the umask, so the
    // bits arrive exactly.
    const mode_t mode = ::stat(like.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    return ::fchmod(fd, mode) == 0;
}

std::span<const int> endingSignals() {
    // Static, because the returned span only points at it.
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    return kSignals;
}
// unlink may be called in a signal handler; the plain pointer avoids building a path, which could
// allocate.
void removeInSignalHandler(const char* path) { ::unlink(path); }

std::filesystem::path userSettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over, and HOME decides instead.
    if (config && *config == '/') return config;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config";
    return {};
}

}  // namespace cellview::os
