// The progress of a long export on standard error, when that is a
// terminal: frames done, percent, rate and time left, redrawn in place a few
// times a second and cleared at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cellview {

class ProgressLine {
public:
    ProgressLine(std::FILE* terminal, uint64_t totalFrames, std::string what);
    // Shows only on a terminal: a line that keeps redrawing itself would
    // fill a log with carriage returns.
    static bool wanted(std::FILE* stream);

    void update(uint64_t framesDone);
    void finish();

    // "1234/5000 frames (24 %), 3456 frames/s, 0:02 left".
    static std::string text(uint64_t done, uint64_t total, double seconds);

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* terminal_;
    uint64_t total_;
    std::string what_;
    Clock::time_point start_ = Clock::now();
    Clock::time_point shown_{};
    bool drawn_ = false;
};

}  // namespace cellview
