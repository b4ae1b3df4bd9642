// The browser's millisecond timer.
#include "platform/backends/web_clock.h"

#include <cmath>

namespace cellview {

void WebClock::started() {
    if (anchored_) return;
    anchorMs_ = clock_.nowMs();
    anchored_ = true;
}

uint32_t WebClock::stoppedAfterMs() {
    if (!anchored_) started();
    const double elapsed = clock_.nowMs() - anchorMs_;
    // A clock that stepped back counts nothing rather than wrapping.
    const double whole = elapsed > 0.0 ? std::floor(elapsed) : 0.0;
    lastCountMs_ = whole < 4294967295.0 ? static_cast<uint32_t>(whole) : 4294967295u;
    // The anchor moves by exactly the milliseconds reported.
    anchorMs_ += static_cast<double>(lastCountMs_);
    return lastCountMs_;
}

}  // namespace cellview
