// Browser keys to keyboard-controller bytes: KeyboardEvent.code names a key
// position, which maps to its set-1 scan code; extended keys send the E0h
// prefix first, as a real keyboard does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cellview {

struct KeyPosition {
    uint8_t scanCode = 0;   // set-1 make code, 01h..7Fh
    bool extended = false;  // sent after an E0h prefix
};

// The bytes one key event sends: [E0h] code, with bit 7 set on release.
struct KeyBytes {
    std::array<uint8_t, 2> bytes{};
    size_t count = 0;
};

// The main keyboard, the editing and arrow block and the numeric keypad;
// unknown names (and the keys whose codes are multi-byte sequences, Pause and
// Print Screen) give nothing.
std::optional<KeyPosition> keyPositionFor(std::string_view code);

KeyBytes scanBytesFor(KeyPosition key, bool pressed);

}  // namespace cellview
