// The exit statuses every program here shares besides its own: the usual
// numbers of such statuses, clear of the engine's (1, 2..5, 100, 203).
#pragma once

namespace cellview {

// A bad command line, or an output path the program may not write (checked
// before anything runs); one line on standard error says what.
inline constexpr int kUsageError = 64;

// A file the user asked for could not be written (no space, an I/O error, a
// closed pipe); one line on standard error names it and says why.
inline constexpr int kWriteFailed = 74;
// Something inside the program failed that never should (out of memory, a
// fault of the program); one line on standard error says what.
inline constexpr int kInternalFailure = 70;

}  // namespace cellview
