// Indexing a recording with snapshots.
#include "host/headless/recording_index.h"

#include <optional>

#include "driver/snapshot.h"

namespace cellview {

namespace {

// Runs a recording through an engine of its own and files snapshots by frame count for nearest to
// look up. advance works in slices and starts the engine on its first call. Progress is atomic and
// the map is locked, so nearest may run on another thread meanwhile, but advance has no guard
// against a second caller.
HeadlessRig::Settings keepRunning(HeadlessRig::Settings settings) {
    settings.ending = ScriptedInput::Ending::KeepRunning;
    return settings;
}

}  // namespace

RecordingIndex::RecordingIndex(const ReplayScript& script, uint64_t frames, HeadlessRig::Settings settings,
                               std::vector<uint8_t> startState)
    : rig_(script, keepRunning(std::move(settings))), frames_(frames), startState_(std::move(startState)) {}

bool RecordingIndex::advance(uint64_t frames) {
    if (complete_.load()) return false;
    Engine& engine = *rig_.engine;
    if (!started_) {
        started_ = true;
        if (!engine.start() ||
            (!startState_.empty() && engine.restoreSnapshot(startState_) != SnapshotStatus::Restored)) {
            complete_.store(true);
            return false;
        }
        keep(0);
    }
    uint64_t run = indexed_.load();
    for (uint64_t i = 0; i < frames && run < frames_ && engine.phase() == RunPhase::Running; ++i) {
        engine.runFrame();
        ++run;
        // Filed before indexed_ moves on, so a reader that sees 64 frames indexed does not get
        // ahead of the snapshot.
        if (run % kInterval == 0) keep(run);
        indexed_.store(run);
    }
    if (run >= frames_ || engine.phase() != RunPhase::Running) complete_.store(true);
    return !complete_.load();
}

void RecordingIndex::keep(uint64_t frame) {
    std::vector<uint8_t> snapshot = rig_.engine->saveSnapshot();
    if (snapshot.empty()) return;
    const std::lock_guard lock(mutex_);
    snapshots_[frame] = std::move(snapshot);
}

std::optional<RecordingIndex::Entry> RecordingIndex::nearest(uint64_t frame) const {
    const std::lock_guard lock(mutex_);
    // With snapshots at 0, 64 and 128, frame 100 finds 128 and steps back to 64; frame 64 gets 64
    // itself.
    auto after = snapshots_.upper_bound(frame);
    if (after == snapshots_.begin()) return std::nullopt;
    --after;
    return Entry{after->first, after->second};
}

}  // namespace cellview
