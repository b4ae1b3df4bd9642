// The keys that move a recording being watched, by USB HID usage, for every
// host: the desktop viewer and the page act on the same ones. They are the
// player's own while watching, so key bindings must leave them alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/common/playback_clock.h"

namespace cellview {

enum class PlaybackKey {
    PlayPause,    // Space
    StepOn,       // .
    StepBack,     // ,
    SecondsBack,  // Page Up
    SecondsOn,    // Page Down
    ToStart,      // Home
    ToEnd,        // End
    Slower,       // [
    Faster,       // ]
    TakeOver,     // Enter: the player plays on from the frame shown
    SaveState,    // F5
    LoadState,    // F9
};

inline constexpr uint16_t kUsageSpace = 44;
inline constexpr uint16_t kUsageLeftBracket = 47;
inline constexpr uint16_t kUsageRightBracket = 48;
inline constexpr uint16_t kUsageComma = 54;
inline constexpr uint16_t kUsagePeriod = 55;
inline constexpr uint16_t kUsageF5 = 62;
inline constexpr uint16_t kUsageF9 = 66;
inline constexpr uint16_t kUsageHome = 74;
inline constexpr uint16_t kUsagePageUp = 75;
inline constexpr uint16_t kUsageEnd = 77;
inline constexpr uint16_t kUsagePageDown = 78;
inline constexpr uint16_t kUsageKeypadEnter = 88;

// How far Page Up and Page Down move.
inline constexpr int64_t kSeekStepMs = 10000;

// The key a usage stands for while watching; nothing for the others.
std::optional<PlaybackKey> playbackKeyFor(uint16_t usage);
// Every usage playbackKeyFor knows: the keys no binding may take.
std::span<const uint16_t> reservedPlaybackUsages();

// Moves the clock as the key says; false for the keys the clock does not
// handle (taking over and the save states are the host's).
bool applyPlaybackKey(PlaybackKey key, PlaybackClock& clock);

}  // namespace cellview
