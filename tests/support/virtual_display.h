// An X server of its own for the suites that open windows.
#pragma once

#include <string>
#include <sys/types.h>

namespace cellview::testing {

// Xvfb on a free display, stopped when dropped; name() is empty when there
// is no Xvfb or it did not start.
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace cellview::testing
