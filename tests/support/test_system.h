// What the suites ask of the operating system beyond portable C++: running
// programs, other users' rights, unreadable files, descriptor limits, named
// pipes. test_system_posix.cpp and test_system_windows.cpp implement it; a
// facility a system does not have gives the reason, and the test skips with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cellview::testing {

// Why a facility is missing on this system; nothing when it is there.
using Missing = std::optional<std::string>;

// While it lives, nobody but root can read the file or folder at `path`
// (POSIX: its mode is 0; Windows: it is held open with nothing shared, so
// folders do not apply there). Readable again when it goes.
class Unreadable {
public:
    explicit Unreadable(const std::filesystem::path& path);
    ~Unreadable();
    Unreadable(const Unreadable&) = delete;
    Unreadable& operator=(const Unreadable&) = delete;
    const Missing& missing() const { return missing_; }

private:
    std::filesystem::path path_;
    Missing missing_;
    intptr_t handle_ = -1;
};

// While it lives, this process can open no more files.
class NoFileHandlesLeft {
public:
    NoFileHandlesLeft();
    ~NoFileHandlesLeft();
    NoFileHandlesLeft(const NoFileHandlesLeft&) = delete;
    NoFileHandlesLeft& operator=(const NoFileHandlesLeft&) = delete;
    const Missing& missing() const { return missing_; }

private:
    Missing missing_;
    uint64_t saved_ = 0;
};

// A symbolic link at `link` to `target` (Windows grants the right to make
// them only to some users, and wine does not make them at all).
Missing makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes `path` a named pipe (a FIFO in the file system).
Missing makeNamedPipe(const std::filesystem::path& path);

// Feeds the named pipe at `path` from another thread: `bytes` in pieces of
// `piece` with a pause after each, then closes it, so the reader sees data
// arrive in parts and end wherever the writer stops.
class PipeFeeder {
public:
    PipeFeeder(const std::filesystem::path& path, std::vector<uint8_t> bytes, size_t piece);
    ~PipeFeeder();
    PipeFeeder(const PipeFeeder&) = delete;
    PipeFeeder& operator=(const PipeFeeder&) = delete;

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

}  // namespace cellview::testing
