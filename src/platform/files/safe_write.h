// Writing the files a user asked for so that a failure is never silent and
// never costs a file they had. A new version of a file is written under an
// exclusive temporary name beside it and put in its place only when whole
// and on the disk; a file added to is cut back to its old length when the
// run fails. The first failure is kept as "PATH: reason", naming the file
// the user gave, never a temporary name. Terminals, pipes and devices are
// written in place: there is nothing to keep safe and no name to replace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/files/os_files.h"

namespace cellview {

// The writing both kinds of file share: buffered, and silent after the
// first failure, which is kept.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // False once anything failed; nothing more is written then.
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool isOpen() const { return file_.isOpen(); }

protected:
    ~OutputFile() = default;
    // What stands at the target; false with error() when nothing can be
    // written there (an empty name, a folder, a link that leads nowhere).
    bool lookAtTarget(const std::filesystem::path& target, os::Entry& entry);
    bool fail(const std::string& why);
    bool fail(std::error_code code) { return fail(code.message()); }
    bool flush();
    void closeQuietly();
    // The buffer's memory given back: a finished file may be kept a while.
    void dropBuffer() { std::string().swap(buffer_); }

    std::filesystem::path shown_;  // the name as the user gave it
    os::File file_;
    bool inPlace_ = false;         // a device or pipe: written straight through
    std::string error_;

private:
    std::string buffer_;
};

// A file written anew: the old one, if any, stays until commit() puts the
// new one in its place. A link at the name keeps leading to the file; the
// new file keeps the old one's permission bits.
class ReplacingFile final : public OutputFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile() { abandon(); }

    // Makes the temporary file; false with error() when it cannot be.
    bool open(const std::filesystem::path& target);
    // Puts the whole new file in place; false with error() when anything
    // failed, the old file then untouched.
    bool commit();
    // Drops the new file; the old one stays as it was.
    void abandon();

    // commit() in two steps, for sets: everything written and on the disk
    // first, then the renames.
    bool finishWriting();
    bool putInPlace();

private:
    bool makeTemporary(uint32_t permissions);

    std::filesystem::path target_;     // links followed
    std::filesystem::path temporary_;
};

// A file added to: created when missing, and back to its old length (or
// gone again, when this made it) if the run fails.
class AppendingFile final : public OutputFile {
public:
    AppendingFile() = default;
    ~AppendingFile() { close(); }

    bool open(const std::filesystem::path& target);
    // Writes what is left and waits for the disk, the file still open so
    // that undo() can take it back; false with error() when anything failed.
    bool finishWriting();
    // finishWriting(), then closes; a failure takes everything back.
    bool close();
    // Takes back everything written since open().
    void undo();

private:
    uint64_t startLength_ = 0;
    bool created_ = false;
};

// One file's new contents.
struct FileContents {
    std::filesystem::path path;
    std::span<const uint8_t> bytes;
};

// ".NAME.1a2b3c4d5e6f": a fresh name for a temporary beside `target`,
// hidden, and never a name the programs write on purpose.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target);

// Writes one file anew; false with `error` as "PATH: reason".
bool replaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);
// Writes several files as a set: all of them are written whole under their
// temporary names before the first is put in place, so a failure while
// writing leaves every old file as it was.
bool replaceFiles(const std::vector<FileContents>& files, std::string& error);

}  // namespace cellview
