// The file calls on Windows: the C run-time's descriptors over Win32 handles,
// wide-character paths, binary mode, and no handle inherited by children.
#include "platform/system/file_calls.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <windows.h>

namespace cellview::os {

namespace {

// Win32 errors in the errno terms the interface promises.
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

// fopen's mode in wide characters, binary whatever the caller wrote: text
// mode would turn every 0x0A byte of a frame into two.
std::wstring binaryMode(const char* mode) {
    std::wstring wide(mode, mode + std::char_traits<char>::length(mode));
    if (wide.find(L'b') == std::wstring::npos) wide += L'b';
    return wide;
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

unsigned chunk(size_t size) { return static_cast<unsigned>(std::min<size_t>(size, INT_MAX)); }

}  // namespace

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

int openForWriting(const std::filesystem::path& path, bool mustBeNew) {
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT | (mustBeNew ? _O_EXCL : _O_TRUNC),
                  _S_IREAD | _S_IWRITE);
}

int createTemporaryFile(std::string& pattern) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const size_t at = pattern.rfind("XXXXXX");
    if (at == std::string::npos || at + 6 != pattern.size()) {
        errno = EINVAL;
        return -1;
    }
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = at; i < pattern.size(); ++i) pattern[i] = kLetters[device() % (sizeof kLetters - 1)];
        const int fd = openForWriting(std::filesystem::path(pattern), true);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::ptrdiff_t readSome(int fd, void* buffer, size_t size) { return _read(fd, buffer, chunk(size)); }
std::ptrdiff_t writeSome(int fd, const void* bytes, size_t size) { return _write(fd, bytes, chunk(size)); }

bool flushToDisk(int fd) { return _commit(fd) == 0; }
int closeFile(int fd) { return _close(fd); }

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

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    errno = errnoFor(GetLastError());
    return false;
}

bool removeFile(const std::filesystem::path& path) { return _wunlink(path.c_str()) == 0; }

// Windows keeps no execute right on folders; writing decides both.
bool mayWriteFile(const std::filesystem::path& path) { return _waccess(path.c_str(), 2) == 0; }
bool mayCreateIn(const std::filesystem::path& folder) { return _waccess(folder.c_str(), 2) == 0; }

// Windows has no hang-up signal; its run-time raises SIGINT for Ctrl+C.
std::span<const int> endingSignals() {
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
    return kSignals;
}
void removeInSignalHandler(const char* path) { _unlink(path); }

bool keepRightsOf(const std::filesystem::path&, int) { return true; }

std::filesystem::path userSettingsFolder() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (appData && *appData) return appData;
    return {};
}

}  // namespace cellview::os
