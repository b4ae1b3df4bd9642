// Drives an engine through a recording it is watched in: on to the next
// frame, or to any frame at all through the index's snapshots, so that
// seeking and stepping back cost no more than the frames from the nearest
// snapshot. The engine presents every frame it runs on the way; the frame
// wanted is the last one presented.
#pragma once

#include <cstdint>

#include "driver/engine.h"
#include "host/headless/headless_backend.h"
#include "host/headless/recording_index.h"

namespace cellview {

class RecordingPlayer {
public:
    // `feed` must be the engine's input and clock while watching (through a
    // SourceSwitch, say), over the script of `index`, with the KeepRunning
    // ending; `frames` is how many frames the recording runs.
    RecordingPlayer(Engine& engine, ScriptedInput& feed, const RecordingIndex& index, uint64_t frames);

    uint64_t frameCount() const { return frames_; }
    // Frames the engine has run: its state is the one after these.
    uint64_t framesRun() const { return run_; }
    // The frame on screen (the last one run); 0 before any ran.
    uint64_t frameShown() const { return run_ == 0 ? 0 : run_ - 1; }

    // Runs until the engine has drawn `frame` (the last frame at most), or
    // for `most` frames when that comes first (so a window stays responsive
    // while the index has not got that far yet). True once `frame` is
    // shown; false when it is not yet, or cannot be: a frame behind when the
    // index has no snapshot yet, or an engine that is not running.
    bool show(uint64_t frame, uint64_t most = UINT64_MAX);

private:
    bool runTo(uint64_t target, uint64_t most);

    Engine& engine_;
    ScriptedInput& feed_;
    const RecordingIndex& index_;
    uint64_t frames_;
    uint64_t run_ = 0;
};

}  // namespace cellview
