// What every program here does around its own work: a write that cannot be
// made is an error it reports, a signal that ends it leaves no temporary
// file, no exception ends it unexplained, and standard output that could not
// be written makes a failed run.
#pragma once

#include <functional>

namespace cellview {

enum class EndSignals {
    RemoveTemporaries,  // interrupt, termination and hang-up end the run
    LeftToTheProgram,   // the program ends its session itself
};

// Runs `body` and returns its status; an exception becomes one line on
// standard error ("PROGRAM: what") and kInternalFailure, standard output
// that could not be written kWriteFailed.
int guardedMain(const char* program, const std::function<int()>& body,
                EndSignals endSignals = EndSignals::RemoveTemporaries);

}  // namespace cellview
