// Names for the keys, as a settings file writes them: "W", "Up", "Keypad8",
// "LeftShift". Matched without regard to case.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cellview {

// Every key of the scan-code table has a name; other usages have none.
std::optional<uint16_t> usageForKeyName(std::string_view name);
std::string_view keyNameForUsage(uint16_t usage);

}  // namespace cellview
