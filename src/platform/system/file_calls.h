// The operating system's file calls, behind one interface with POSIX's
// meanings (descriptors, errno). file_calls_posix.cpp serves POSIX systems
// and file_calls_windows.cpp Windows; the build links one, so nothing above
// this layer asks which system it runs on.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

namespace cellview::os {

// A descriptor for reading only, or -1 with errno: ENOENT when the file (or
// a folder on the way) is missing, ENOTDIR when a folder on the way is a
// file, EMFILE when no descriptor is left, anything else when the file is
// there but cannot be read. A folder opens; reading it fails.
int openForReading(const std::filesystem::path& path);

// A descriptor for writing, or -1 with errno. `mustBeNew`: fails with EEXIST
// when the name is taken; otherwise an existing file is emptied.
int openForWriting(const std::filesystem::path& path, bool mustBeNew);

// A new file whose name is `pattern` with its trailing XXXXXX replaced, open
// for writing with the permissions an ordinary new file gets; -1 with errno.
int createTemporaryFile(std::string& pattern);

// Bytes moved (0 at the end of a file), or -1 with errno; interrupted calls
// are retried.
std::ptrdiff_t readSome(int fd, void* buffer, size_t size);
std::ptrdiff_t writeSome(int fd, const void* bytes, size_t size);

// Until the bytes are on the disk; false with errno.
bool flushToDisk(int fd);
// 0, or -1 with errno; the descriptor is gone either way.
int closeFile(int fd);

// A stdio stream over a path or a descriptor (modes as fopen's, always binary).
std::FILE* openStream(const std::filesystem::path& path, const char* mode);
std::FILE* streamOver(int fd, const char* mode);
int descriptorOf(std::FILE* stream);

// Gives `from` the name `to`, replacing a file already there in one step;
// false with errno.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);
// False with errno when the file cannot be removed.
bool removeFile(const std::filesystem::path& path);

// Whether this process may write the existing file, or make entries in the
// existing folder; false with errno.
bool mayWriteFile(const std::filesystem::path& path);
bool mayCreateIn(const std::filesystem::path& folder);

// Gives the file open at `fd` the rights of the existing file at `like`, or
// those of an ordinary file readable by all when there is none, so that a
// file rewritten in place of another (a private one, say) keeps its rights.
// Windows files take theirs from their folder: nothing to do there.
bool keepRightsOf(const std::filesystem::path& like, int fd);

// The signals that end a program from outside on this system (Ctrl+C, a
// closed terminal, a request to stop), and a removal that a handler of
// them may call.
std::span<const int> endingSignals();
void removeInSignalHandler(const char* path);

// Where this user's settings live (POSIX: $XDG_CONFIG_HOME or ~/.config;
// Windows: %APPDATA%); empty when the environment names no such place.
std::filesystem::path userSettingsFolder();

}  // namespace cellview::os
