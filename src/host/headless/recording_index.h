// Snapshots through a recording, so that any frame of it can be reached in
// a few milliseconds: an engine of its own runs the recording headless as
// fast as it can and keeps a snapshot every kInterval frames (about a
// second of play). A viewer lets it run on a thread of its own; a page runs
// a slice of it between two pictures. The snapshots are small (about 1 KB),
// so an hour of play takes a few megabytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "host/headless/headless_backend.h"

namespace cellview {

class RecordingIndex {
public:
    static constexpr uint64_t kInterval = 64;

    // `frames`: how many frames the recording runs (its timeline says);
    // `startState`: the snapshot its session started from, restored right
    // after start-up (none: from the beginning). An index whose engine cannot
    // start or take the state holds no snapshot.
    RecordingIndex(const ReplayScript& script, uint64_t frames, HeadlessRig::Settings settings,
                   std::vector<uint8_t> startState = {});

    // Runs up to `frames` more frames; false once the whole recording is in.
    bool advance(uint64_t frames);
    bool complete() const { return complete_.load(); }
    // Frames run so far: every frame before this one has its snapshot in.
    uint64_t framesIndexed() const { return indexed_.load(); }

    struct Entry {
        uint64_t frame = 0;  // the snapshot was taken after this many frames
        std::vector<uint8_t> snapshot;
    };
    // The latest snapshot taken after at most `frame` frames; none before
    // the engine has started (or when it could not).
    std::optional<Entry> nearest(uint64_t frame) const;

private:
    void keep(uint64_t frame);

    HeadlessRig rig_;
    uint64_t frames_;
    std::vector<uint8_t> startState_;
    bool started_ = false;
    std::atomic<uint64_t> indexed_{0};
    std::atomic<bool> complete_{false};
    mutable std::mutex mutex_;
    std::map<uint64_t, std::vector<uint8_t>> snapshots_;
};

}  // namespace cellview
