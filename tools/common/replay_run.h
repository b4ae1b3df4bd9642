// The scripted run every replay program makes, from start-up to the end of
// the script, so that they all write the same frames and state lines.
#pragma once

#include <functional>
#include <string>

#include "common/output_files.h"
#include "host/headless/headless_backend.h"

namespace cellview {

// Reads and parses the script `name` ("-": standard input) into `text` and
// `script`; false after one line on standard error, "PROGRAM: why", when it
// cannot be read or a line is malformed.
bool readReplayScript(const std::string& name, const char* program, std::string& text, ReplayScript& script);

// Starts `rig`'s engine; once it has started, `openMore` (when given) makes
// the program's further outputs, then every frame runs with its state line
// written to `files`. Frames reach `files` through the rig's display, wired
// by the caller. `status` is the engine's exit status, or kUsageError after
// the output problem is printed as "PROGRAM: why".
struct ReplayEnd {
    int status = 0;
    bool writingFailed = false;  // the frames or the state lines are incomplete
};
ReplayEnd runReplay(HeadlessRig& rig, FrameAndStateFiles& files, const char* program,
              const std::function<bool(std::string& error)>& openMore = {});

}  // namespace cellview
