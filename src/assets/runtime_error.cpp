// The run-time error report.
#include "assets/runtime_error.h"

#include <cstdio>

namespace cellview {

// Formats a stop as one line, number in decimal and location in hex: code 2 at segment 1, offset
// 32 gives 002 at 0001:0020.
std::string formatRuntimeError(const RuntimeError& error) {
    char text[64];
    std::snprintf(text, sizeof text, "Runtime error %03u at %04X:%04X.\n", static_cast<unsigned>(error.code % 1000),
                  static_cast<unsigned>(error.site.segment), static_cast<unsigned>(error.site.offset));
    return text;
}

}  // namespace cellview
