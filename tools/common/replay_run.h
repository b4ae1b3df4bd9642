// The scripted run every replay program makes, from start-up to the end of
// the script, so that they all write the same frames and state lines and
// treat a failed write alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/output_files.h"
#include "host/headless/headless_backend.h"
#include "platform/files/output_folder.h"

namespace cellview {

// Reads and parses the script `name` ("-": standard input) into `text` and
// `script`; false after one line on standard error, "PROGRAM: why", when it
// cannot be read, is longer than any recording, or a line is malformed.
bool readReplayScript(const std::string& name, const char* program, std::string& text, ReplayScript& script);

// What a program adds to the run; every member may be left empty.
struct ReplaySteps {
    // Right after start-up; a status ends the run with it.
    std::function<std::optional<int>()> started;
    // A folder of further outputs, opened with the files and kept or
    // discarded with them.
    OutputFolder* folder = nullptr;
    // True when the frames run so far are all the program needs.
    std::function<bool(uint64_t frames)> enough;
};

struct ReplayEnd {
    int status = 0;
    bool cutShort = false;  // a step's status, an output problem or a failed write ended it
};

// Starts `rig`'s engine, then runs every frame with its state line written
// to `files`. Frames reach `files` through the rig's display, wired by the
// caller. A write that fails ends the run there and leaves every output as
// it was before it (status kWriteFailed); otherwise everything is on the
// disk before any of it takes an old file's place. `status` is the engine's
// exit status, a `started` step's, or kUsageError when an output cannot be
// made; each failure is printed as "PROGRAM: why".
ReplayEnd runReplay(HeadlessRig& rig, FrameAndStateFiles& files, const char* program, const ReplaySteps& steps = {});

}  // namespace cellview
