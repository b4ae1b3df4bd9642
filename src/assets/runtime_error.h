// Run-time errors: the numbered stops a failed data file or memory request
// ends the program with, and the fixed program location each call site
// reports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cellview {

// Numbers a stop can carry; each is also the exit status, so a script can
// tell the causes apart.
enum RuntimeErrorCode : uint16_t {
    kErrorFileNotFound = 2,
    kErrorPathNotFound = 3,
    kErrorTooManyOpenFiles = 4,
    kErrorAccessDenied = 5,
    kErrorReadShort = 100,
    kErrorHeapOverflow = 203,
};

// Where a stop was detected: segment 0001 is the data-file loaders, 0002 the
// start-up allocations, 0003 the frame loop; the offset names the call site.
struct ErrorSite {
    uint16_t segment = 0;
    uint16_t offset = 0;
};

struct RuntimeError {
    uint16_t code = 0;
    ErrorSite site{};
};

// "Runtime error NNN at SSSS:OOOO." followed by a line end.
std::string formatRuntimeError(const RuntimeError& error);

}  // namespace cellview
