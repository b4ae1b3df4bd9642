// Placing a recording's frames on its clock.
#include "host/common/recording_timeline.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/keyboard.h"

namespace cellview {

namespace {

// Turns a script's lines into runs of frames of equal length, each run knowing its first frame
// number and start time, and answers time and frame lookups by binary search over those runs. The
// constructor fills the runs once, and the lookups rely on both starts never going down from one
// run to the next. Totals stop at the largest 64-bit number because a wrapped sum would break that
// order. A position typed as text is parsed separately into a frame number or milliseconds.
constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Repeat counts reach the largest 64-bit number; times stop there too.
uint64_t addSat(uint64_t a, uint64_t b) { return a > kMax - b ? kMax : a + b; }
uint64_t mulSat(uint64_t a, uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

// The whole text must be digits: a sign, a blank or a trailing letter fails. `value` may still
// have been written on failure, as "12x" leaves 12 in it.
bool parseUnsigned(std::string_view text, uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size();
}

// "S", "S.fff" (up to three decimals) as milliseconds.
bool parseSeconds(std::string_view text, uint64_t& ms) {
    const size_t dot = text.find('.');
    uint64_t whole = 0;
    // Without a dot, substr(0, npos) is the whole text. ".5" fails here, since the part before the
    // dot may not be empty.
    if (!parseUnsigned(text.substr(0, dot), whole)) return false;
    uint64_t fraction = 0;
    if (dot != std::string_view::npos) {
        std::string digits(text.substr(dot + 1));
        if (digits.empty() || digits.size() > 3) return false;
        // Padding on the right turns decimals into milliseconds: "5" becomes 500 and "05" becomes
        // 050, so "12.5" gives 12 * 1000 + 500 = 12500.
        digits.resize(3, '0');
        if (!parseUnsigned(digits, fraction)) return false;
    }
    ms = addSat(mulSat(whole, 1000), fraction);
    return true;
}

}  // namespace

RecordingTimeline::RecordingTimeline(const ReplayScript& script) {
    for (const ScriptLine& line : script.lines) {
        // A frame that holds Escape is the run's last: the lines after it never run.
        const bool ends = line.frame.keys[kScanEscape] != 0;
        const uint64_t count = ends ? 1 : line.count;
        // The run takes the totals before its own frames are added. Three frames of 20 ms and then
        // two of 50 ms give runs at frame 0, 0 ms and at frame 3, 60 ms, with 5 frames and 160 ms
        // in all.
        runs_.push_back(Run{frames_, totalMs_, count, line.frame.ms});
        frames_ = addSat(frames_, count);
        totalMs_ = addSat(totalMs_, mulSat(count, line.frame.ms));
        if (ends) break;
    }
    // A script without frames still runs one empty frame.
    if (runs_.empty()) {
        // The lookups need at least one run, and frameAt() subtracts one from the frame count.
        runs_.push_back(Run{0, 0, 1, 0});
        frames_ = 1;
    }
}

size_t RecordingTimeline::runOf(uint64_t frame) const {
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), frame,
                                        [](uint64_t f, const Run& r) { return f < r.firstFrame; });
    // The search finds the first run that begins after the frame, so the run before it holds the
    // frame. The first run begins at frame 0, so there is one before.
    return static_cast<size_t>(after - runs_.begin()) - 1;
}

uint64_t RecordingTimeline::startMs(uint64_t frame) const {
    if (frame >= frames_) return totalMs_;
    const Run& r = runs_[runOf(frame)];
    return addSat(r.startMs, mulSat(frame - r.firstFrame, r.ms));
}

uint16_t RecordingTimeline::frameMs(uint64_t frame) const {
    if (frame >= frames_) return 0;
    return runs_[runOf(frame)].ms;
}

uint64_t RecordingTimeline::frameAt(uint64_t ms) const {
    if (ms >= totalMs_) return frames_ - 1;
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), ms,
                                        [](uint64_t t, const Run& r) { return t < r.startMs; });
    // Of several runs with the same start, this is the last, which is how frames of 0 ms are
    // passed over.
    const Run& r = *(after - 1);
    if (r.ms == 0) return r.firstFrame + r.count - 1;
    return r.firstFrame + std::min((ms - r.startMs) / r.ms, r.count - 1);
}

uint64_t RecordingTimeline::firstFrameFrom(uint64_t ms) const {
    const auto from = std::lower_bound(runs_.begin(), runs_.end(), ms,
                                       [](const Run& r, uint64_t t) { return r.startMs < t; });
    const uint64_t next = from == runs_.end() ? frames_ : from->firstFrame;
    // Only 0 ms gets here, as the first run starts at 0.
    if (from == runs_.begin()) return next;
    // A frame inside the run before may start at or after `ms` already.
    const Run& p = *(from - 1);
    if (p.ms == 0) return next;
    // Division rounded up. With three 20 ms frames from 0, 25 ms gives (25 + 19) / 20 = 2, the
    // frame at 40 ms; 45 ms gives 3, past the run, so the next run's first frame is the answer.
    const uint64_t i = (ms - p.startMs + p.ms - 1) / p.ms;
    return i < p.count ? p.firstFrame + i : next;
}

std::optional<RecordingPosition> parseRecordingPosition(std::string_view text) {
    uint64_t value = 0;
    // Bare digits are tried first, so "120" is a frame while "120s" is a time.
    if (parseUnsigned(text, value)) return RecordingPosition{false, value};
    if (text.ends_with('s')) {
        if (!parseSeconds(text.substr(0, text.size() - 1), value)) return std::nullopt;
        return RecordingPosition{true, value};
    }
    // [H:]M:S[.fff]
    uint64_t total = 0;
    int parts = 0;
    while (true) {
        const size_t colon = text.find(':');
        if (colon == std::string_view::npos) break;
        uint64_t part = 0;
        if (!parseUnsigned(text.substr(0, colon), part) || ++parts > 2) return std::nullopt;
        // Each further part multiplies what came before by 60: "1:02:03.5" makes 1, then 62
        // minutes, and at the end 62 * 60000 + 3500 = 3723500 ms. These leading parts have no
        // upper limit of 59, so "90:00" is accepted.
        total = addSat(mulSat(total, 60), part);
        text.remove_prefix(colon + 1);
    }
    // "12.5" with neither a colon nor an "s" is refused, and so are 60 or more seconds after a
    // colon.
    if (parts == 0 || !parseSeconds(text, value) || value >= 60000) return std::nullopt;
    return RecordingPosition{true, addSat(mulSat(total, 60000), value)};
}

}  // namespace cellview
