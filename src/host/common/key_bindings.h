// Which keys do what: each engine action (walk, step, turn, relief, end) is
// held by any of the keys bound to it. A key bound to nothing reaches the
// engine as itself, unless its own code is an action's, which then belongs
// to the keys bound to that action alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/scan_codes.h"

namespace cellview {

enum class Action : uint8_t { WalkForward, WalkBack, StepLeft, StepRight, TurnLeft, TurnRight, ReliefOn, ReliefOff, End };
inline constexpr size_t kActionCount = 9;

// The set-1 scan code the engine reads for the action.
uint8_t scanCodeFor(Action action);
// "walk-forward", "turn-left", "relief-on", "end", ...
std::string_view actionName(Action action);
std::optional<Action> actionNamed(std::string_view name);

// Kept for the viewer's own use (fullscreen, screenshots, playback), so no
// action may take them.
bool reservedKey(uint16_t usage);

class KeyBindings {
public:
    // W S A D Q E B N Escape, with the arrow keys walking and turning too.
    static KeyBindings defaults();

    // Replaces the keys of one action. False when a key is reserved.
    bool bind(Action action, const std::vector<uint16_t>& usages);
    const std::vector<uint16_t>& keysFor(Action action) const { return keys_[static_cast<size_t>(action)]; }

    // The scan codes a held key puts into the engine's table.
    const std::vector<uint8_t>& codesFor(uint16_t usage) const { return codes_[usage < kKeyUsageCount ? usage : 0]; }

    // "W, Up" for the action's keys; parsing takes names separated by commas
    // (or spaces), and an error names the first unknown or reserved key.
    std::string describe(Action action) const;
    static std::optional<std::vector<uint16_t>> parseKeys(std::string_view text, std::string& error);

private:
    void rebuild();

    std::array<std::vector<uint16_t>, kActionCount> keys_;
    std::array<std::vector<uint8_t>, kKeyUsageCount> codes_;
};

}  // namespace cellview
