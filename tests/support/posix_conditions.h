// Real failure conditions, made with POSIX calls: a file-size limit (writes
// past it fail as on a full disk), a pipe whose reader has gone, a small disk of its own. The suites that include
// this header are POSIX-only; a build for another system leaves them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/test_support.h"

namespace cellview::testing {

// runCommand with no file allowed to grow past `bytes`: a write beyond fails
// with "File too large".
CommandResult runWithFileSizeLimit(const std::string& commandLine, uint64_t bytes);

// runCommand with descriptor 3 the writing end of a pipe whose reader has
// closed (name it /dev/fd/3): every write there fails with "Broken pipe".
CommandResult runIntoClosedPipe(const std::string& commandLine);

// The same with standard output that pipe; standard error is captured.
CommandResult runWithClosedStandardOutput(const std::string& commandLine);

// Runs `commandLine` on a disk of its own of `kib` KiB (a tmpfs mounted in a
// private namespace, seen by the command as $DISK), after copying `prepared`
// onto it; what the disk holds afterwards is copied into `afterwards`.
// Nothing when this system cannot give a test such a disk.
std::optional<CommandResult> runOnSmallDisk(const std::filesystem::path& prepared, int kib,
                                            const std::string& commandLine, const std::filesystem::path& afterwards);

}  // namespace cellview::testing
