// The replay script: one line per frame (or per run of identical frames)
// giving the milliseconds the timer reads, the mouse motion, the button word
// and the keys held.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cellview {

struct ScriptFrame {
    uint16_t ms = 0;
    int32_t dx = 0;  // mouse motion in driver units
    int32_t dy = 0;
    uint16_t buttons = 0;
    std::array<uint8_t, 128> keys{};  // 1 where the scan code is held
};

struct ScriptLine {
    uint64_t count = 1;  // @N: this line stands for N identical frames
    ScriptFrame frame;
    int lineNumber = 0;
};

struct ScriptError {
    int lineNumber = 0;
    std::string message;
};

struct ReplayScript {
    std::vector<ScriptLine> lines;
    // The frames all lines stand for, stopping at the largest 64-bit number.
    uint64_t frameCount() const;
};

// Parses the whole text; the first malformed line is the error.
std::optional<ScriptError> parseReplayScript(std::string_view text, ReplayScript& script);

// Writes one frame back in the script's own syntax ("MS DX DY BUTTONS KEYS").
std::string formatScriptFrame(const ScriptFrame& frame);

}  // namespace cellview
