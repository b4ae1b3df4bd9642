// cellview: the desktop viewer. Reads block.gfx, NORM.PAL and data.gfx from
// the current folder and runs the view in a window until Escape or until the
// window is closed.
//
// Exit status: the engine's own (0 after Escape or closing the window, 1 for
// "Not enough XMS..", the run-time error number when a data file fails), or
// 69 with one line on standard error when no window can be opened.
#include <cstdio>
#include <string>

#include "driver/engine.h"
#include "platform/backends/sdl_host.h"
#include "platform/backends/standard_output_console.h"
#include "platform/backends/steady_clock_ticks.h"
#include "platform/host_xms_driver.h"
#include "platform/ipx_probe.h"

namespace {

// Service unavailable, in the usual numbering of such statuses; it stays
// clear of the run-time error numbers (2..5, 100, 203) and of 1.
constexpr int kNoDisplayStatus = 69;

}  // namespace

int main() {
    std::string error;
    auto host = cellview::SdlHost::open(error);
    if (!host) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return kNoDisplayStatus;
    }
    cellview::HostXmsDriver xms;
    cellview::NoIpxDriver ipx;
    cellview::SteadyClockTicks clock;
    cellview::StandardOutputConsole console;
    cellview::Engine engine(cellview::EngineBackends{xms, clock, host->mouse(), host->display(), console, ipx,
                                                     host->input()});
    engine.start();
    while (engine.runFrame()) {
    }
    return engine.exitStatus();
}
