// The files a viewer run writes besides the screen: the recording, the
// frames and the state. Checked before any window opens, and kept only when
// the whole run could be written; else every one of them is as it was.
#pragma once

#include <memory>
#include <string>

#include "common/output_files.h"
#include "host/common/session_recorder.h"
#include "host/common/state_files.h"
#include "host/common/world_loading.h"
#include "viewer_options.h"

namespace cellview {

class RunOutputs {
public:
    explicit RunOutputs(const ViewerOptions& o) : options_(o), files_(o.frames, o.state) {}

    // "cannot write PATH (why)" for the first output that cannot be written,
    // or that is another output or a data file; empty when all can.
    std::string problem() const;
    // Starts the recording, which a run that cannot start still leaves:
    // replayed, it ends the same way.
    bool startRecording(const LoadedWorld& world, const StateFile* state, std::string& error);

    SessionRecorder* recorder() { return recorder_.get(); }
    FrameAndStateFiles& files() { return files_; }

    // "PATH: reason" for the first write that failed; empty while all went
    // well. The run ends once there is one.
    std::string failure() const;
    // Keeps every output, or when any of them could not be written, none:
    // false with `failure` then.
    bool close(std::string& failure);
    // Drops every output: each is as it was before the run.
    void discard();

private:
    const ViewerOptions& options_;
    std::unique_ptr<SessionRecorder> recorder_;
    FrameAndStateFiles files_;
};

}  // namespace cellview
