// Output files named on a command line: checked before a run and made only
// once it has started, so that a run that cannot start leaves nothing behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace cellview {

// Why `path` could not be written as a file (an existing file we may not
// write, or a new name in no folder we may write in), naming the folder
// when that is where it fails; empty when it can.
std::string outputFileProblem(const std::filesystem::path& path);

// The same for a folder of outputs, made with every missing parent.
std::string outputFolderProblem(const std::filesystem::path& path);

// The raw frames (appended) and the state lines (rewritten) a run writes;
// an empty path writes nothing.
class FrameAndStateFiles {
public:
    FrameAndStateFiles(std::string framesPath, std::string statePath);
    ~FrameAndStateFiles();
    FrameAndStateFiles(const FrameAndStateFiles&) = delete;
    FrameAndStateFiles& operator=(const FrameAndStateFiles&) = delete;

    // "cannot write PATH (why)" for the first that could not be written;
    // empty when both can. Writes nothing.
    std::string problem() const;
    // Makes both; false with `error` as above when one cannot be made.
    bool open(std::string& error);

    void writeFrame(const uint8_t* bytes, size_t size);
    bool writesState() const { return state_.is_open(); }
    void writeStateLine(const std::string& line) { state_ << line << '\n'; }

    // Closes both; false when anything could not be written.
    bool close();

private:
    std::string framesPath_;
    std::string statePath_;
    std::FILE* frames_ = nullptr;
    std::ofstream state_;
    bool failed_ = false;
};

}  // namespace cellview
