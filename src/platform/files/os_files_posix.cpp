// The file and signal calls of os_files.h on POSIX systems.
#include "platform/files/os_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/os_remembered.h"

namespace cellview::os {

namespace {

// Does file and signal work through POSIX calls, handing errno back as an error code or, in the
// plain reading calls, leaving it set. Temporary files tie the two halves together:
// createTemporary() holds the ending signals off while it makes and remembers a file, and the
// handler set by removeTemporariesOnEndSignals() takes back what is remembered before the process
// ends. Worker threads block those signals, so that they reach a thread that does the holding off.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Callers pass the state of an opened file or of a link's target, so a link itself never falls
// through to Device.
Entry fromStat(const struct stat& st) {
    Entry entry;
    if (S_ISREG(st.st_mode)) entry.kind = EntryKind::File;
    else if (S_ISDIR(st.st_mode)) entry.kind = EntryKind::Folder;
    else entry.kind = EntryKind::Device;
    entry.device = static_cast<uint64_t>(st.st_dev);
    entry.inode = static_cast<uint64_t>(st.st_ino);
    entry.size = static_cast<uint64_t>(st.st_size);
    // Drops the file type and keeps the rest: 0100644 becomes 0644.
    entry.permissions = static_cast<uint32_t>(st.st_mode & 07777);
    entry.owner = static_cast<uint32_t>(st.st_uid);
    entry.group = static_cast<uint32_t>(st.st_gid);
    return entry;
}

// Retries a call the arrival of a signal cut short.
template <typename Call>
auto retried(Call call) {
    for (;;) {
        const auto result = call();
        // errno is left as the call set it, so lastError() straight afterwards still gives the
        // reason.
        if (result >= 0 || errno != EINTR) return result;
    }
}

std::error_code openWith(const std::filesystem::path& path, int flags, mode_t mode, File& file) {
    // The descriptor is not passed on to programs started by exec, and opening a terminal does not
    // make it the controlling one.
    const int fd = retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, mode); });
    if (fd < 0) return lastError();
    file.handle = fd;
    return {};
}

}  // namespace

Entry lookAt(const std::filesystem::path& path) {
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        // A part of the path that is no folder means nothing is there; the
        // check of the folder says why.
        Entry missing;
        if (errno != ENOENT && errno != ENOTDIR) missing.error = lastError();
        return missing;
    }
    struct stat target {};
    if (!S_ISLNK(own.st_mode)) {
        target = own;
    } else if (::stat(path.c_str(), &target) != 0) {
        Entry broken;
        broken.kind = EntryKind::BrokenLink;
        broken.isLink = true;
        // A missing target or a circle is simply what a broken link is; any other reason, such as
        // a folder that may not be searched, is reported as well.
        if (errno != ENOENT && errno != ELOOP) broken.error = lastError();
        return broken;
    }
    Entry entry = fromStat(target);
    // The other fields describe the target; this one alone speaks of the name itself.
    entry.isLink = S_ISLNK(own.st_mode);
    return entry;
}

Entry lookAtStandardInput() {
    struct stat st {};
    // When standard input is closed the answer is Missing, with no error set.
    if (::fstat(STDIN_FILENO, &st) != 0) return {};
    return fromStat(st);
}

std::error_code checkWritable(const std::filesystem::path& path) {
    return ::access(path.c_str(), W_OK) == 0 ? std::error_code() : lastError();
}

std::error_code checkCanMakeEntriesIn(const std::filesystem::path& folder) {
    // Adding or removing a name takes search permission on the folder as well as write permission.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? std::error_code() : lastError();
}

std::error_code createNew(const std::filesystem::path& path, uint32_t permissions, File& file) {
    // O_CREAT with O_EXCL checks and creates in one step, so nothing can slip in between. The
    // process's mask still narrows the permissions here; setPermissions() sets them exactly.
    return openWith(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, static_cast<mode_t>(permissions), file);
}

std::error_code createTemporary(const std::filesystem::path& path, uint32_t permissions, File& file) {
    // No ending signal may fall between the file's making and its being
    // remembered: it would leave the file behind.
    sigset_t ending;
    // Kept so that the old mask can be put back whole: the caller may have had some of these
    // signals blocked already.
    sigset_t before;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    const std::error_code code = createNew(path, permissions, file);
    // A signal that came meanwhile is delivered once the mask is restored, and by then the handler
    // finds the name. After a failure nothing is remembered, since the path may be somebody else's
    // file.
    if (!code) rememberTemporary(path);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return code;
}

std::error_code openForAppending(const std::filesystem::path& path, File& file) {
    // With O_APPEND each write goes to the end as it is at that moment. Without O_CREAT a missing
    // file is an error.
    return openWith(path, O_WRONLY | O_APPEND, 0, file);
}

std::error_code openInPlace(const std::filesystem::path& path, File& file) {
    return openWith(path, O_WRONLY, 0, file);
}

std::error_code writeAll(File file, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        // write() may take only a part: if it takes 4 of 10 bytes, the next round offers the
        // remaining 6.
        const ssize_t wrote = retried([&] { return ::write(file.handle, bytes, size); });
        if (wrote < 0) return lastError();
        // No progress and no error: the device takes no more.
        if (wrote == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return {};
}

std::error_code flushToDisk(File file) {
    if (retried([&] { return ::fsync(file.handle); }) == 0) return {};
    // Pipes, terminals and the like have nothing to sync.
    if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return {};
    return lastError();
}

std::error_code setLength(File file, uint64_t length) {
    return retried([&] { return ::ftruncate(file.handle, static_cast<off_t>(length)); }) == 0 ? std::error_code()
                                                                                               : lastError();
}

std::error_code setPermissions(File file, uint32_t permissions) {
    return ::fchmod(file.handle, static_cast<mode_t>(permissions)) == 0 ? std::error_code() : lastError();
}

void takeOwnership(File file, const Entry& replaced) {
    struct stat st {};
    if (::fstat(file.handle, &st) != 0) return;
    // fchown() can clear the set-user-id and set-group-id bits, so it is not called when nothing
    // would change.
    if (st.st_uid == replaced.owner && st.st_gid == replaced.group) return;
    // Only a privileged process may give a file away; others keep it as made.
    [[maybe_unused]] const int ignored =
        ::fchown(file.handle, static_cast<uid_t>(replaced.owner), static_cast<gid_t>(replaced.group));
}

std::error_code closeFile(File& file) {
    if (!file.isOpen()) return {};
    // The descriptor is gone after close whatever it says; never retried.
    const int result = ::close(file.handle);
    // Reset even after a failure: a second call then does nothing, instead of closing a descriptor
    // that another open has since been given.
    file.handle = -1;
    return result == 0 ? std::error_code() : lastError();
}

uint32_t newFilePermissions() {
    // umask() tells the old mask only by setting a new one, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a mask of 022 this gives 0644.
    return static_cast<uint32_t>(0666 & ~mask);
}

std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Works within one file system only; across two, rename() fails and `to` stays as it was.
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code removeFile(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

void flushFolderToDisk(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

uint64_t uniqueNumber() {
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    // Two draws fill the 64 bits. The process id and the counter are mixed in so that the result
    // does not rest on the random source alone.
    const uint64_t random = (static_cast<uint64_t>(device()) << 32) ^ device();
    return random ^ (static_cast<uint64_t>(::getpid()) << 20) ^ counter.fetch_add(1);
}

namespace {

// Atomic because a signal handler sets it while ordinary code may be reading it.
std::atomic<bool> hangUp{false};

// These two run inside a signal handler, so they may use only calls POSIX allows there; unlink()
// and ftruncate() are among them.
void removeName(const char* name) { ::unlink(name); }
void cutBack(int handle, uint64_t length) { ::ftruncate(handle, static_cast<off_t>(length)); }

extern "C" void removeTemporariesAndEnd(int signal) {
    takeBackRemembered(removeName, cutBack);
    // End as the signal would have, so the parent sees what happened.
    std::signal(signal, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and ends the process
    // when the handler returns.
    std::raise(signal);
}

extern "C" void noteHangUpSignal(int) { hangUp.store(true); }

void handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Any of the ending signals waits while the temporaries are removed.
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
    // After a handler that returns, such as noteHangUpSignal(), many interrupted system calls
    // carry on instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// A signal the caller's caller chose to ignore (nohup, a background job)
// stays ignored.
bool ignoredAlready(int signal) {
    struct sigaction now {};
    // A null new action makes sigaction() only report the present one.
    return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

}  // namespace

void removeTemporariesOnEndSignals() {
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        if (!ignoredAlready(signal)) handle(signal, removeTemporariesAndEnd);
}

void leaveEndingSignalsToOtherThreads() {
    sigset_t ending;
    sigemptyset(&ending);
    // The mask belongs to the calling thread alone, so each worker has to make this call itself.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
}

void reportWriteFailuresAsErrors() {
    // With these ignored, write() fails with EPIPE or EFBIG, which writeAll() returns to its
    // caller.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

void noteHangUp() {
    // SIGHUP has one handler at a time, so the later of this call and
    // removeTemporariesOnEndSignals() decides what a hang-up does. Where it was ignored from the
    // start, hangUpNoted() stays false.
    if (!ignoredAlready(SIGHUP)) handle(SIGHUP, noteHangUpSignal);
}

bool hangUpNoted() { return hangUp.load(); }

int openForReading(const std::filesystem::path& path) {
    return retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
}

std::ptrdiff_t readSome(int fd, void* buffer, size_t size) {
    // Fewer bytes than asked for is not the end of the file; only 0 is.
    return retried([&] { return ::read(fd, buffer, size); });
}

// An interrupted close has still released the descriptor (Linux), so it is
// not retried and not a failure.
int closeForReading(int fd) { return ::close(fd) == 0 || errno == EINTR ? 0 : -1; }

std::FILE* openStream(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }
std::FILE* streamOver(int fd, const char* mode) { return ::fdopen(fd, mode); }
int descriptorOf(std::FILE* stream) { return ::fileno(stream); }

std::filesystem::path userSettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts; an empty or relative value falls through to HOME.
    if (config && *config == '/') return config;
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".config";
    return {};
}

}  // namespace cellview::os
