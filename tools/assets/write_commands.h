// The asset tool's commands that write files: generate, export and import.
// Every output is checked before any work is done; the files are written as
// a set once everything is ready, so a failure leaves the old ones whole.
#pragma once

#include <string>

#include "import.h"

namespace cellview {

// An input that is missing or wrong, or data files that are not usable.
inline constexpr int kBadInput = 1;

// Each returns the program's exit status, having said what went wrong in one
// line on standard error: kBadInput, kUsageError for an output path it may
// not write, kWriteFailed when writing failed.
int generateCommand(const std::string& dir);
int exportCommand(const std::string& dir, const std::string& out);
int importCommand(const std::string& in, const std::string& dir, const ImportOptions& options);

}  // namespace cellview
