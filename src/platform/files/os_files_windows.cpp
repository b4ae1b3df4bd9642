// The file and signal calls of os_files.h on Windows: the C run-time's
// descriptors over Win32 handles, wide-character paths, binary mode, and no
// handle inherited by children. What Windows cannot give is said where it
// is asked for.
#include "platform/files/os_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>

#include "platform/files/os_remembered.h"

namespace cellview::os {

namespace {

std::error_code errnoCode(int value) { return {value, std::generic_category()}; }
std::error_code lastError() { return errnoCode(errno); }

// Win32 errors in errno's terms, as the interface promises.
int errnoFor(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY: return ENOTDIR;
        case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EACCES;
        default: return EIO;
    }
}

// Windows says "path not found" both for a folder on the way that is missing
// and for one that is a file; POSIX systems tell them apart, and so do we:
// the nearest part of the path that is there decides.
int pathNotFoundErrno(const std::filesystem::path& path) {
    std::error_code ec;
    for (std::filesystem::path up = path.parent_path(); !up.empty() && up != up.parent_path(); up = up.parent_path()) {
        const auto status = std::filesystem::status(up, ec);
        if (std::filesystem::exists(status)) return std::filesystem::is_directory(status) ? ENOENT : ENOTDIR;
    }
    return ENOENT;
}

int errnoFor(DWORD error, const std::filesystem::path& path) {
    return error == ERROR_PATH_NOT_FOUND ? pathNotFoundErrno(path) : errnoFor(error);
}

// fopen's mode in wide characters, binary whatever the caller wrote: text
// mode would turn every 0x0A byte of a frame into two.
std::wstring binaryMode(const char* mode) {
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    if (wide.find(L'b') == std::wstring::npos) wide += L'b';
    return wide;
}

unsigned chunk(size_t size) { return static_cast<unsigned>(std::min<size_t>(size, INT_MAX)); }

HANDLE handleOf(File file) { return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle)); }

// What a handle stands for: a disk file or folder is identified by its
// volume's serial number and its file index (Windows' inode); anything else
// (a console, a pipe, NUL) is a device.
Entry fromHandle(HANDLE handle) {
    Entry entry;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        entry.kind = EntryKind::Device;
        return entry;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        entry.error = errnoCode(errnoFor(GetLastError()));
        return entry;
    }
    entry.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::File;
    entry.device = info.dwVolumeSerialNumber;
    entry.inode = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    entry.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Windows keeps a read-only flag where POSIX keeps bits, and no owner or
    // group a program could hand a file to.
    entry.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return entry;
}

std::error_code openWith(const std::filesystem::path& path, int flags, uint32_t permissions, File& file) {
    const int mode = (permissions & 0222) ? (_S_IREAD | _S_IWRITE) : _S_IREAD;
    const int fd = _wopen(path.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
    if (fd < 0) return lastError();
    file.handle = fd;
    return {};
}

}  // namespace

Entry lookAt(const std::filesystem::path& path) {
    std::error_code ec;
    const auto own = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(own)) {
        Entry missing;
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) missing.error = ec;
        return missing;
    }
    const bool isLink = std::filesystem::is_symlink(own);
    // Backup semantics open a folder too; asking for no access opens even a
    // file another program holds.
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        Entry entry;
        entry.isLink = isLink;
        if (isLink && (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)) {
            entry.kind = EntryKind::BrokenLink;
        } else {
            entry.kind = std::filesystem::is_directory(own) ? EntryKind::Folder : EntryKind::File;
            entry.error = errnoCode(errnoFor(error, path));
        }
        return entry;
    }
    Entry entry = fromHandle(handle);
    CloseHandle(handle);
    entry.isLink = isLink;
    return entry;
}

Entry lookAtStandardInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE) return {};
    return fromHandle(input);
}

// Windows keeps no rights of its own on entering a folder; writing decides.
std::error_code checkWritable(const std::filesystem::path& path) {
    return _waccess(path.c_str(), 2) == 0 ? std::error_code() : lastError();
}

std::error_code checkCanMakeEntriesIn(const std::filesystem::path& folder) {
    return _waccess(folder.c_str(), 2) == 0 ? std::error_code() : lastError();
}

// An exclusive create fails on any name that is taken, a link's too.
std::error_code createNew(const std::filesystem::path& path, uint32_t permissions, File& file) {
    return openWith(path, _O_WRONLY | _O_CREAT | _O_EXCL, permissions, file);
}

// Ctrl+C's handler runs on a thread of its own and no signal can be held
// off here, so a signal right between the making and the remembering may
// leave this one temporary behind.
std::error_code createTemporary(const std::filesystem::path& path, uint32_t permissions, File& file) {
    const std::error_code code = createNew(path, permissions, file);
    if (!code) rememberTemporary(path);
    return code;
}

std::error_code openForAppending(const std::filesystem::path& path, File& file) {
    return openWith(path, _O_WRONLY | _O_APPEND, 0666, file);
}

std::error_code openInPlace(const std::filesystem::path& path, File& file) {
    return openWith(path, _O_WRONLY, 0666, file);
}

std::error_code writeAll(File file, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const int wrote = _write(file.handle, bytes, chunk(size));
        if (wrote < 0) return lastError();
        if (wrote == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return {};
}

std::error_code flushToDisk(File file) {
    // Consoles, pipes and NUL have nothing to flush.
    if (GetFileType(handleOf(file)) != FILE_TYPE_DISK) return {};
    return _commit(file.handle) == 0 ? std::error_code() : lastError();
}

std::error_code setLength(File file, uint64_t length) {
    const errno_t result = _chsize_s(file.handle, static_cast<long long>(length));
    return result == 0 ? std::error_code() : errnoCode(result);
}

// A file open for writing has no read-only flag to set; Windows' rights come
// from the folder's access lists, which the new file takes as it is made.
std::error_code setPermissions(File, uint32_t) { return {}; }

// No owner or group can be handed on; the file keeps its folder's rights.
void takeOwnership(File, const Entry&) {}

std::error_code closeFile(File& file) {
    if (!file.isOpen()) return {};
    const int result = _close(file.handle);
    file.handle = -1;
    return result == 0 ? std::error_code() : lastError();
}

uint32_t newFilePermissions() {
    const int mask = _umask(0);
    _umask(mask);
    return static_cast<uint32_t>(0666 & ~mask);
}

// Written through, so that the new name is on the disk when it returns.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    return errnoCode(errnoFor(GetLastError(), to));
}

std::error_code removeFile(const std::filesystem::path& path) {
    return _wunlink(path.c_str()) == 0 ? std::error_code() : lastError();
}

// A folder cannot be opened to flush it; replace() writes its entry through.
void flushFolderToDisk(const std::filesystem::path&) {}

uint64_t uniqueNumber() {
    static std::atomic<uint64_t> counter{0};
    std::random_device device;
    const uint64_t random = (static_cast<uint64_t>(device()) << 32) ^ device();
    return random ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 20) ^ counter.fetch_add(1);
}

namespace {

void removeName(const wchar_t* name) { _wunlink(name); }
void cutBack(int handle, uint64_t length) { _chsize_s(handle, static_cast<long long>(length)); }

extern "C" void removeTemporariesAndEnd(int signal) {
    takeBackRemembered(removeName, cutBack);
    // End as the signal would have, so the parent sees what happened.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

// Windows' run-time raises SIGINT for Ctrl+C and SIGTERM only when asked;
// it has no hang-up.
// Ctrl+C's handler runs on a thread of its own; no thread can hold it off.
void leaveEndingSignalsToOtherThreads() {}

void removeTemporariesOnEndSignals() {
    for (int signal : {SIGINT, SIGTERM}) {
        // A signal the caller's caller chose to ignore stays ignored.
        if (std::signal(signal, removeTemporariesAndEnd) == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

// Windows has neither a broken-pipe signal nor a file-size limit: a failed
// write is an error already.
void reportWriteFailuresAsErrors() {}

// No terminal hangs up on Windows.
void noteHangUp() {}
bool hangUpNoted() { return false; }

int openForReading(const std::filesystem::path& path) {
    // Backup semantics let a folder open like a file, so that it fails at
    // the read, as on POSIX systems.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoFor(GetLastError(), path);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

std::ptrdiff_t readSome(int fd, void* buffer, size_t size) { return _read(fd, buffer, chunk(size)); }
int closeForReading(int fd) { return _close(fd); }

std::FILE* openStream(const std::filesystem::path& path, const char* mode) {
    std::FILE* stream = _wfopen(path.c_str(), binaryMode(mode).c_str());
    // The run-time says only "permission denied" for a folder.
    std::error_code ec;
    if (!stream && errno == EACCES && std::filesystem::is_directory(path, ec)) errno = EISDIR;
    return stream;
}
std::FILE* streamOver(int fd, const char* mode) {
    const std::wstring wide = binaryMode(mode);
    return _fdopen(fd, std::string(wide.begin(), wide.end()).c_str());
}
int descriptorOf(std::FILE* stream) { return _fileno(stream); }

std::filesystem::path userSettingsFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && *appData) return appData;
    return {};
}

}  // namespace cellview::os
