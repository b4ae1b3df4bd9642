// The operating system's file and signal calls, behind one plain interface:
// each system has one file implementing it (os_files_posix.cpp,
// os_files_windows.cpp) and the build links the one its target needs, so
// nothing above this layer asks which system it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace cellview::os {

// What a name stands for, links followed.
enum class EntryKind {
    Missing,
    BrokenLink,  // a link that leads nowhere (or round in a circle)
    File,        // a regular file
    Folder,
    Device,      // written in place, never replaced: a terminal, a pipe, /dev/null, a socket
};

struct Entry {
    EntryKind kind = EntryKind::Missing;
    // Identify the file itself, whatever name it is reached by (on Windows
    // the volume's serial number and the file's index).
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    uint32_t permissions = 0;  // the permission bits of a file or folder
    uint32_t owner = 0;
    uint32_t group = 0;
    bool isLink = false;  // the name itself is a link
    std::error_code error;  // set when the name could not be looked at
};

Entry lookAt(const std::filesystem::path& path);
// The file standard input reads from.
Entry lookAtStandardInput();

// Whether this process may write the existing file, or make and remove
// entries in the existing folder.
std::error_code checkWritable(const std::filesystem::path& path);
std::error_code checkCanMakeEntriesIn(const std::filesystem::path& folder);

// An open file for writing (a C run-time descriptor); -1 when closed.
struct File {
    int handle = -1;
    bool isOpen() const { return handle >= 0; }
};

// Creates `path` for writing; fails when anything stands there, a link too,
// so that no planted link is ever followed.
std::error_code createNew(const std::filesystem::path& path, uint32_t permissions, File& file);
// createNew for a temporary file, remembered (below) in the same moment, so
// that a signal never leaves it behind.
std::error_code createTemporary(const std::filesystem::path& path, uint32_t permissions, File& file);
// Opens an existing file for writing at its end.
std::error_code openForAppending(const std::filesystem::path& path, File& file);
// Opens an existing device or pipe for writing.
std::error_code openInPlace(const std::filesystem::path& path, File& file);

// Writes every byte, or says why it could not.
std::error_code writeAll(File file, const void* data, size_t size);
// Waits until the file's bytes are on the disk; a file that cannot be
// synced, such as a pipe, counts as done.
std::error_code flushToDisk(File file);
std::error_code setLength(File file, uint64_t length);
// The bits are set exactly, whatever the process's file-creation mask.
std::error_code setPermissions(File file, uint32_t permissions);
// Hands the file to the owner and group of the one it replaces, where this
// process may; ignored elsewhere.
void takeOwnership(File file, const Entry& replaced);
std::error_code closeFile(File& file);

// The permission bits a new file gets when nothing else says: read and write
// for all, less what the user's file-creation mask takes away.
uint32_t newFilePermissions();

// Renames `from` to `to`, replacing whatever `to` named, in one step.
std::error_code replace(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code removeFile(const std::filesystem::path& path);
// Best effort: the folder's entries reach the disk (a rename into it, say).
void flushFolderToDisk(const std::filesystem::path& folder);

// A number unlikely to repeat between calls or between processes, for
// temporary names.
uint64_t uniqueNumber();

// Temporary files the process removes when a signal ends it (below), as
// many as it has at once.
void rememberTemporary(const std::filesystem::path& path);
void forgetTemporary(const std::filesystem::path& path);

// A file being added to, cut back to `length` when a signal ends the
// process, or removed when `made` names it (the run made it); forgotten once
// it is kept or taken back.
void rememberAppending(File file, uint64_t length, const std::filesystem::path* made);
void forgetAppending(File file);

// Interrupt, termination and hang-up end the process as they would anyway,
// after removing every remembered temporary and taking back every file
// being added to.
void removeTemporariesOnEndSignals();
// Called first on a worker thread: the ending signals then reach the thread
// that makes the temporaries, which holds them off while it remembers one, so
// none is made after the handler has removed the others.
void leaveEndingSignalsToOtherThreads();
// A write that cannot be made (a pipe whose reader has gone, a file-size
// limit) fails with an error the program reports, instead of ending it.
void reportWriteFailuresAsErrors();
// Hang-up is only noted, for a program that ends its session itself once it
// sees it.
void noteHangUp();
bool hangUpNoted();

// Reading, with POSIX's meanings on every system (descriptors, errno).

// A descriptor for reading only, or -1 with errno: ENOENT when the file (or
// a folder on the way) is missing, ENOTDIR when a folder on the way is a
// file, EMFILE when no descriptor is left, anything else when the file is
// there but cannot be read. A folder opens; reading it fails.
int openForReading(const std::filesystem::path& path);
// Bytes read (0 at the end of the file), or -1 with errno; interrupted calls
// are retried.
std::ptrdiff_t readSome(int fd, void* buffer, size_t size);
// 0, or -1 with errno; the descriptor is gone either way.
int closeForReading(int fd);

// A stdio stream over a path or a descriptor (modes as fopen's, always binary).
std::FILE* openStream(const std::filesystem::path& path, const char* mode);
std::FILE* streamOver(int fd, const char* mode);
int descriptorOf(std::FILE* stream);

// Where this user's settings live (POSIX: $XDG_CONFIG_HOME or ~/.config;
// Windows: %APPDATA%); empty when the environment names no such place.
std::filesystem::path userSettingsFolder();

}  // namespace cellview::os
