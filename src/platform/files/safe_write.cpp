// Replacing and appending files without losing the old ones.
#include "platform/files/safe_write.h"

#include <memory>

namespace cellview {

namespace {

// Larger writes gain nothing; smaller ones cost a system call per line.
constexpr size_t kBufferBytes = 64 * 1024;
// A clash of random temporary names is rare; many in a row mean something
// else is wrong.
constexpr int kTemporaryNameTries = 100;
// Of the target's name in its temporary's: a folder entry holds 255 bytes.
constexpr size_t kLongestNamePart = 200;

// A bare file name has an empty parent path, so "." stands in for it: "out.bin" gives ".",
// "a/out.bin" gives "a".
std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}


}  // namespace

// Twelve base-36 digits of the unique number make the suffix, lowest digit first: 37 gives
// "110000000000". With the name cut to 200 bytes, the whole is at most 1 + 200 + 1 + 12 = 214
// bytes, within the 255 of a folder entry. Staying in the target's folder lets a plain rename put
// the file in place.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t n = os::uniqueNumber();
    std::string suffix;
    for (int i = 0; i < 12; ++i, n /= 36) suffix += kDigits[n % 36];
    // A name as long as a folder entry may be still gets a temporary name
    // that fits.
    std::string name = target.filename().string();
    if (name.size() > kLongestNamePart) name.resize(kLongestNamePart);
    return folderOf(target) / ("." + name + "." + suffix);
}

// True may mean only that the bytes were buffered, so a disk error can surface at a later write or
// at finishWriting(). The buffer is flushed on reaching 65,536 bytes: 65,535 wait, one more sends
// them all.
bool OutputFile::write(const void* data, size_t size) {
    if (failed()) return false;
    if (!isOpen()) return fail("not open");
    if (inPlace_) {
        if (const std::error_code code = os::writeAll(file_, data, size)) return fail(code);
        return true;
    }
    buffer_.append(static_cast<const char*>(data), size);
    return buffer_.size() < kBufferBytes || flush();
}

// Returns false so that callers can return it directly. The text is never empty, which is what
// makes failed() true, and the buffer is dropped so that no later flush can write it.
bool OutputFile::fail(const std::string& why) {
    if (error_.empty()) error_ = shown_.string() + ": " + why;
    buffer_.clear();
    return false;
}

bool OutputFile::flush() {
    if (failed()) return false;
    if (buffer_.empty()) return true;
    if (const std::error_code code = os::writeAll(file_, buffer_.data(), buffer_.size())) return fail(code);
    buffer_.clear();
    return true;
}

void OutputFile::closeQuietly() {
    buffer_.clear();
    os::closeFile(file_);
}

bool OutputFile::lookAtTarget(const std::filesystem::path& target, os::Entry& entry) {
    // Set before the first check, since fail() builds its message from this name.
    shown_ = target;
    if (target.empty()) return fail("an empty name");
    entry = os::lookAt(target);
    if (entry.error) return fail(entry.error);
    if (entry.kind == os::EntryKind::Folder) return fail("is a folder");
    if (entry.kind == os::EntryKind::BrokenLink) return fail("a link that leads nowhere");
    return true;
}

bool ReplacingFile::open(const std::filesystem::path& target) {
    os::Entry entry;
    if (!lookAtTarget(target, entry)) return false;
    // A rename would put an ordinary file where the device's name was, so a device gets no
    // temporary and temporary_ stays empty.
    if (entry.kind == os::EntryKind::Device) {
        inPlace_ = true;
        if (const std::error_code code = os::openInPlace(target, file_)) return fail(code);
        return true;
    }
    const bool replacing = entry.kind == os::EntryKind::File;
    if (replacing) {
        // On POSIX systems a rename needs rights to the folder only, so without this check a
        // write-protected file would be replaced.
        if (const std::error_code code = os::checkWritable(target)) return fail(code);
    }
    target_ = target;
    // Renaming onto a link would replace the link itself. The resolved path also puts the
    // temporary beside the real file, not beside the link.
    if (entry.isLink) {
        std::error_code ec;
        target_ = std::filesystem::canonical(target, ec);
        if (ec) return fail(ec);
    }
    if (!makeTemporary(replacing ? entry.permissions : os::newFilePermissions())) return false;
    if (replacing) os::takeOwnership(file_, entry);
    return true;
}

bool ReplacingFile::makeTemporary(uint32_t permissions) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const std::filesystem::path name = temporaryNameFor(target_);
        const std::error_code code = os::createTemporary(name, permissions, file_);
        // Only a taken name is worth another try; any other error would come back with the next
        // name too.
        if (code == std::errc::file_exists) continue;
        if (code) return fail(code);
        // Recorded only once the file exists and is ours, so abandon() cannot remove somebody
        // else's file, and before the permissions are set, so a failure there still gets it
        // removed.
        temporary_ = name;
        // Exactly the old file's bits, whatever the file-creation mask.
        if (const std::error_code modeCode = os::setPermissions(file_, permissions)) return fail(modeCode);
        return true;
    }
    return fail("no free temporary name beside it");
}

// Succeeds once per open(): it closes the file, and a second call fails with "not open". The bytes
// reach the disk before putInPlace() renames, so that a crash cannot leave the target's name on a
// half-written file.
bool ReplacingFile::finishWriting() {
    if (!flush()) return false;
    if (!isOpen()) return fail("not open");
    if (!inPlace_) {
        if (const std::error_code code = os::flushToDisk(file_)) return fail(code);
    }
    if (const std::error_code code = os::closeFile(file_)) return fail(code);
    dropBuffer();
    return true;
}

// Call only after finishWriting() has succeeded. When the rename fails, temporary_ is kept so that
// abandon() can still remove the file.
bool ReplacingFile::putInPlace() {
    if (failed()) return false;
    if (inPlace_) return true;
    if (const std::error_code code = os::replace(temporary_, target_)) return fail(code);
    os::forgetTemporary(temporary_);
    // The name now belongs to nothing; emptied, it makes the destructor's abandon() do nothing.
    temporary_.clear();
    // The rename changes the folder, not the file, so flushing the file did not cover it.
    os::flushFolderToDisk(folderOf(target_));
    return true;
}

bool ReplacingFile::commit() {
    if (finishWriting() && putInPlace()) return true;
    abandon();
    return false;
}

// May be called repeatedly and after a successful putInPlace(). The file is closed before it is
// removed, because Windows may refuse to delete an open one.
void ReplacingFile::abandon() {
    closeQuietly();
    if (temporary_.empty()) return;
    os::removeFile(temporary_);
    os::forgetTemporary(temporary_);
    temporary_.clear();
}

bool AppendingFile::open(const std::filesystem::path& target) {
    os::Entry entry;
    if (!lookAtTarget(target, entry)) return false;
    std::error_code code;
    switch (entry.kind) {
    case os::EntryKind::Device:
        inPlace_ = true;
        code = os::openInPlace(target, file_);
        break;
    case os::EntryKind::File:
        // The length undo() cuts back to, taken before anything is written.
        startLength_ = entry.size;
        code = os::checkWritable(target);
        if (!code) code = os::openForAppending(target, file_);
        break;
    default:
        code = os::createNew(target, os::newFilePermissions(), file_);
        // Set only when this call made the file, because undo() removes the file on the strength
        // of it.
        created_ = !code;
        break;
    }
    if (code) return fail(code);
    // Devices are left out: they have no old length to return to.
    if (!inPlace_) os::rememberAppending(file_, startLength_, created_ ? &target : nullptr);
    return true;
}

// On a file that is not open this only reports whether anything has failed, so calling it after
// close() does no harm.
bool AppendingFile::finishWriting() {
    if (!isOpen()) return !failed();
    if (!flush()) return false;
    if (inPlace_) return true;
    if (const std::error_code code = os::flushToDisk(file_)) return fail(code);
    return true;
}

// The destructor calls this too, so an object dropped without undo() keeps what was added.
bool AppendingFile::close() {
    if (!isOpen()) return !failed();
    if (!finishWriting()) {
        undo();
        return false;
    }
    os::forgetAppending(file_);
    if (const std::error_code code = os::closeFile(file_)) return fail(code);
    return true;
}

// Works only while the file is open; after close() the addition stands. A file of 1,000 bytes with
// 300 already flushed goes back to 1,000, and bytes still buffered are simply dropped.
void AppendingFile::undo() {
    if (!isOpen()) return;
    if (created_) {
        os::forgetAppending(file_);
        closeQuietly();
        os::removeFile(shown_);
        return;
    }
    if (!inPlace_) os::setLength(file_, startLength_);
    os::forgetAppending(file_);
    closeQuietly();
}

bool replaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error) {
    return replaceFiles({{path, bytes}}, error);
}

bool replaceFiles(const std::vector<FileContents>& files, std::string& error) {
    std::vector<std::unique_ptr<ReplacingFile>> written;
    for (const FileContents& f : files) {
        auto file = std::make_unique<ReplacingFile>();
        // An early return destroys this file and those in the list, and their destructors remove
        // the temporaries.
        if (!file->open(f.path) || !file->write(f.bytes.data(), f.bytes.size()) || !file->finishWriting()) {
            error = file->error();
            return false;
        }
        written.push_back(std::move(file));
    }
    for (auto& file : written) {
        if (!file->putInPlace()) {
            error = file->error();
            return false;
        }
    }
    return true;
}

}  // namespace cellview
