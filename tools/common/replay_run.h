// The scripted run every replay program makes, from start-up to the end of
// the script, so that they all write the same frames and state lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/output_files.h"
#include "host/headless/headless_backend.h"

namespace cellview {

// Reads and parses the script `name` ("-": standard input) into `text` and
// `script`; false after one line on standard error, "PROGRAM: why", when it
// cannot be read or a line is malformed.
bool readReplayScript(const std::string& name, const char* program, std::string& text, ReplayScript& script);

// What a program adds to the run; every member may be left empty.
struct ReplaySteps {
    // Right after start-up; a status ends the run with it.
    std::function<std::optional<int>()> started;
    // Makes the program's further outputs, once the engine has started;
    // false with the error.
    std::function<bool(std::string& error)> openMore;
    // True when the frames run so far are all the program needs.
    std::function<bool(uint64_t frames)> enough;
};

struct ReplayEnd {
    int status = 0;
    bool writingFailed = false;  // the frames or the state lines are incomplete
    bool cutShort = false;       // a step's status or an output problem ended it before its frames
};

// Starts `rig`'s engine, then runs every frame with its state line written
// to `files`. Frames reach `files` through the rig's display, wired by the
// caller. `status` is the engine's exit status, a `started` step's, or
// kUsageError after an output problem is printed as "PROGRAM: why".
ReplayEnd runReplay(HeadlessRig& rig, FrameAndStateFiles& files, const char* program, const ReplaySteps& steps = {});

}  // namespace cellview
