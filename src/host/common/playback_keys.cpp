// The keys of watching a recording.
#include "host/common/playback_keys.h"

#include <array>
#include <utility>

#include "host/common/scan_codes.h"

namespace cellview {

namespace {

// Ties key usages to playback actions in one table, from which both the lookup and the list of
// reserved keys are drawn, so a new row reserves its key too. An action found here can go to
// applyPlaybackKey, which turns it into a call on the clock. The array size must match the rows: a
// spare entry would be zero-filled and make usage 0 mean PlayPause.
constexpr std::array<std::pair<uint16_t, PlaybackKey>, 13> kKeys{{
    {kUsageSpace, PlaybackKey::PlayPause},
    {kUsagePeriod, PlaybackKey::StepOn},
    {kUsageComma, PlaybackKey::StepBack},
    {kUsagePageUp, PlaybackKey::SecondsBack},
    {kUsagePageDown, PlaybackKey::SecondsOn},
    {kUsageHome, PlaybackKey::ToStart},
    {kUsageEnd, PlaybackKey::ToEnd},
    {kUsageLeftBracket, PlaybackKey::Slower},
    {kUsageRightBracket, PlaybackKey::Faster},
    {kUsageReturn, PlaybackKey::TakeOver},
    {kUsageKeypadEnter, PlaybackKey::TakeOver},
    {kUsageF5, PlaybackKey::SaveState},
    {kUsageF9, PlaybackKey::LoadState},
}};

// Copies the usages out at compile time, in table order.
constexpr std::array<uint16_t, kKeys.size()> usages() {
    std::array<uint16_t, kKeys.size()> list{};
    for (size_t i = 0; i < kKeys.size(); ++i) list[i] = kKeys[i].first;
    return list;
}
// Has static storage, so the span handed out below stays valid.
constexpr std::array<uint16_t, kKeys.size()> kUsages = usages();

}  // namespace

std::optional<PlaybackKey> playbackKeyFor(uint16_t usage) {
    for (const auto& [u, key] : kKeys)
        if (u == usage) return key;
    return std::nullopt;
}

std::span<const uint16_t> reservedPlaybackUsages() { return kUsages; }

bool applyPlaybackKey(PlaybackKey key, PlaybackClock& clock) {
    switch (key) {
    case PlaybackKey::PlayPause: clock.togglePause(); return true;
    case PlaybackKey::StepOn: clock.step(1); return true;
    case PlaybackKey::StepBack: clock.step(-1); return true;
    case PlaybackKey::SecondsBack: clock.seekBy(-kSeekStepMs); return true;
    case PlaybackKey::SecondsOn: clock.seekBy(kSeekStepMs); return true;
    case PlaybackKey::ToStart: clock.toStart(); return true;
    case PlaybackKey::ToEnd: clock.toEnd(); return true;
    case PlaybackKey::Slower: clock.slower(); return true;
    case PlaybackKey::Faster: clock.faster(); return true;
    // TakeOver, SaveState and LoadState end up here with the clock untouched.
    default: return false;
    }
}

}  // namespace cellview
