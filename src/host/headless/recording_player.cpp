// Moving through a recording.
#include "host/headless/recording_player.h"

#include <algorithm>

#include "driver/snapshot.h"

namespace cellview {

RecordingPlayer::RecordingPlayer(Engine& engine, ScriptedInput& feed, const RecordingIndex& index, uint64_t frames)
    : engine_(engine), feed_(feed), index_(index), frames_(frames) {}

bool RecordingPlayer::show(uint64_t frame, uint64_t most) {
    if (engine_.phase() != RunPhase::Running || frames_ == 0) return false;
    const uint64_t target = std::min(frame, frames_ - 1) + 1;
    if (target == run_) return true;
    // From a snapshot when one lies nearer than the frames ahead: at least
    // one frame still runs, so the picture is the engine's own.
    const auto entry = index_.nearest(target - 1);
    const bool behind = target < run_;
    if (entry && (behind || entry->frame > run_)) {
        if (engine_.restoreSnapshot(entry->snapshot) != SnapshotStatus::Restored) return false;
        run_ = entry->frame;
        feed_.seekToFrame(run_);
    } else if (behind) {
        return false;
    }
    return runTo(target, most);
}

bool RecordingPlayer::runTo(uint64_t target, uint64_t most) {
    for (uint64_t i = 0; run_ < target; ++i) {
        if (i == most || !engine_.runFrame()) return false;
        ++run_;
    }
    return true;
}

}  // namespace cellview
