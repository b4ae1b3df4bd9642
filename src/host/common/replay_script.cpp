// Parsing and writing replay scripts.
#include "host/common/replay_script.h"

#include <charconv>

namespace cellview {

namespace {

// Reads a replay script line by line into counted frames, and writes a single frame back in the
// same syntax. Each line that is neither blank nor a # comment is split into fields, which are
// then checked in order against their ranges. The first bad field ends the parse with its line
// number and a message, while the lines before it have already been added to the caller's script.
// The fields are views into the script text and own nothing.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) fields.push_back(line.substr(i, j - i));
        i = j;
    }
    return fields;
}

// The whole field must be one number within lo ... hi, and `value` is written only on success. A
// number too large for T, such as 70000 for a uint16_t, is reported by from_chars and never wraps.
template <typename T>
bool parseNumber(std::string_view field, T& value, T lo, T hi) {
    T parsed{};
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, parsed);
    if (ec != std::errc{} || ptr != end || parsed < lo || parsed > hi) return false;
    value = parsed;
    return true;
}

bool parseKeys(std::string_view field, std::array<uint8_t, 128>& keys) {
    if (field == "-") return true;
    size_t start = 0;
    // The `<=` lets a trailing comma be seen: after "30," start equals the size, and the empty
    // code there is refused. After a plain "30" start is one past the size and the loop ends.
    while (start <= field.size()) {
        size_t comma = field.find(',', start);
        if (comma == std::string_view::npos) comma = field.size();
        int code = 0;
        if (!parseNumber<int>(field.substr(start, comma - start), code, 1, 127)) return false;
        keys[static_cast<size_t>(code)] = 1;
        start = comma + 1;
    }
    return true;
}

std::optional<std::string> parseLine(std::string_view text, ScriptLine& line) {
    std::vector<std::string_view> fields = splitFields(text);
    size_t at = 0;
    // splitFields() yields no empty fields, so front() has a character to read.
    if (!fields.empty() && fields[0].front() == '@') {
        if (!parseNumber<uint64_t>(fields[0].substr(1), line.count, 1, UINT64_MAX))
            return "a repeat count must be @N with N >= 1";
        at = 1;
    }
    // Counted without the @N field. With four fields KEYS was left out and no key is held.
    const size_t given = fields.size() - at;
    if (given < 4 || given > 5) return "expected [@N] MS DX DY BUTTONS [KEYS]";
    ScriptFrame& f = line.frame;
    if (!parseNumber<uint16_t>(fields[at], f.ms, 0, 65535)) return "MS must be 0 ... 65535";
    if (!parseNumber<int32_t>(fields[at + 1], f.dx, INT32_MIN, INT32_MAX)) return "DX must be a signed integer";
    if (!parseNumber<int32_t>(fields[at + 2], f.dy, INT32_MIN, INT32_MAX)) return "DY must be a signed integer";
    if (!parseNumber<uint16_t>(fields[at + 3], f.buttons, 0, 65535)) return "BUTTONS must be 0 ... 65535";
    if (given == 5 && !parseKeys(fields[at + 4], f.keys))
        return "KEYS must be '-' or scan codes 1 ... 127 separated by commas";
    return std::nullopt;
}

}  // namespace

uint64_t ReplayScript::frameCount() const {
    // Repeat counts go up to the largest 64-bit number; a sum that wrapped
    // would end a practically endless script after a few frames.
    uint64_t n = 0;
    for (const ScriptLine& line : lines) n = line.count > UINT64_MAX - n ? UINT64_MAX : n + line.count;
    return n;
}

std::optional<ScriptError> parseReplayScript(std::string_view text, ReplayScript& script) {
    // Blank and comment lines are counted too, so that an error names the line as an editor shows
    // it.
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line needs no newline at its end.
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const size_t first = raw.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || raw[first] == '#') continue;
        ScriptLine line;
        line.lineNumber = number;
        if (auto message = parseLine(raw, line)) return ScriptError{number, *message};
        script.lines.push_back(line);
    }
    return std::nullopt;
}

// Leaves out any repeat count, which belongs to the line and not to the frame. Scan codes 1 and 30
// held with the left values 55 0 0 1 give "55 0 0 1 1,30".
std::string formatScriptFrame(const ScriptFrame& frame) {
    std::string text = std::to_string(frame.ms) + " " + std::to_string(frame.dx) + " " + std::to_string(frame.dy) +
                       " " + std::to_string(frame.buttons) + " ";
    std::string keys;
    // Starts at 1 because parseKeys() refuses code 0.
    for (size_t code = 1; code < frame.keys.size(); ++code) {
        if (!frame.keys[code]) continue;
        if (!keys.empty()) keys += ",";
        keys += std::to_string(code);
    }
    return text + (keys.empty() ? "-" : keys);
}

}  // namespace cellview
