// Around every program's work.
#include "common/program_guard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "common/exit_statuses.h"
#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Results on standard output are output like any file: a full disk or a
// closed pipe there is a failed run too.
int finishStandardOutput(const char* program, int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const std::string why = errno != 0 ? std::strerror(errno) : "a write failed";
    std::fprintf(stderr, "%s: standard output: %s\n", program, why.c_str());
    return status == 0 ? kWriteFailed : status;
}

}  // namespace

int guardedMain(const char* program, const std::function<int()>& body, EndSignals endSignals) {
    os::reportWriteFailuresAsErrors();
    if (endSignals == EndSignals::RemoveTemporaries) os::removeTemporariesOnEndSignals();
    int status = kInternalFailure;
    try {
        status = body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return finishStandardOutput(program, status);
}

}  // namespace cellview
