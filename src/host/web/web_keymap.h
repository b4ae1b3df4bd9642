// Browser keys to key positions: KeyboardEvent.code names a physical key,
// which maps to the USB HID usage every host names keys by.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cellview {

// The main keyboard, the editing and arrow block and the numeric keypad;
// unknown names (and the keys whose scan codes are multi-byte sequences,
// Pause and Print Screen) give nothing.
std::optional<uint16_t> usageForKeyCode(std::string_view code);

}  // namespace cellview
