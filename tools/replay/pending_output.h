// An export written under a temporary name beside its target and renamed
// into place once whole: a failed or interrupted export (also by Ctrl+C or
// a closed terminal) leaves no partial file behind and an earlier file of
// that name as it was.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace cellview {

class PendingOutput {
public:
    // Null with `error` ("cannot write PATH (why)") when no temporary file
    // can be made beside the target.
    static std::unique_ptr<PendingOutput> create(const std::filesystem::path& target, std::string& error);
    // Removes the temporary file unless it was committed.
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // The open temporary file, for writers that take a stream.
    std::FILE* file() { return file_; }
    // Its name, for writers that open files themselves: close file() first.
    const std::filesystem::path& temporaryPath() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }
    void closeFile();

    // Writes out, syncs and renames into place; false with `error` when any
    // of it fails (the temporary file is then removed).
    bool commit(std::string& error);

private:
    PendingOutput(std::filesystem::path target, std::filesystem::path temporary, std::FILE* file);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_;
    bool failed_ = false;
    bool committed_ = false;
};

}  // namespace cellview
