// Drawing the progress line.
#include "progress_line.h"

#include <unistd.h>

namespace cellview {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(200);

// Minutes and seconds below an hour, with hours in front from there on: 125 gives 2:05 and 3725
// gives 1:02:05.
std::string clock(uint64_t seconds) {
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    return text;
}

}  // namespace

ProgressLine::ProgressLine(std::FILE* terminal, uint64_t totalFrames, std::string what)
    : terminal_(terminal), total_(totalFrames), what_(std::move(what)) {}

bool ProgressLine::wanted(std::FILE* stream) { return ::isatty(fileno(stream)) == 1; }

// 250 of 1000 frames after 2 s gives 25 %, 125 frames/s and 750 / 125 = 0:06 left. The percentage
// is cut, not rounded, so 999 of 1000 shows 99. Zero seconds gives rate 0 and no time left, and a
// total of 0 counts as 100 %, so neither divides by zero.
std::string ProgressLine::text(uint64_t done, uint64_t total, double seconds) {
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
    const double percent = total > 0 ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    std::string line = std::to_string(done) + "/" + std::to_string(total) + " frames (" +
                       std::to_string(static_cast<int>(percent)) + " %), " +
                       std::to_string(static_cast<uint64_t>(rate + 0.5)) + " frames/s";
    if (rate > 0 && done < total)
        line += ", " + clock(static_cast<uint64_t>(static_cast<double>(total - done) / rate + 0.5)) + " left";
    return line;
}

void ProgressLine::update(uint64_t framesDone) {
    const Clock::time_point now = Clock::now();
    // The first call draws at once; later ones return early until 200 ms have passed since the
    // last drawing.
    if (drawn_ && now - shown_ < kRedrawEvery) return;
    shown_ = now;
    drawn_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer earlier text left on the right.
    std::fprintf(terminal_, "\r%s: %s\033[K", what_.c_str(), text(framesDone, total_, seconds).c_str());
    std::fflush(terminal_);
}

// Writes nothing if no line was ever drawn, and a second call does nothing.
void ProgressLine::finish() {
    if (!drawn_) return;
    std::fprintf(terminal_, "\r\033[K");
    std::fflush(terminal_);
    drawn_ = false;
}

}  // namespace cellview
