// The start-up network probe.
#include "platform/ipx_probe.h"

namespace cellview {

// Asks for the address only when a driver answered; otherwise the entry is zeroed and the address
// bytes stay unchanged.
void probeIpx(IpxDriver& driver, IpxState& state) {
    uint32_t entry = 0;
    state.ipxPresent = driver.detect(entry);
    if (state.ipxPresent) {
        state.ipxEntry = entry;
        driver.getInternetworkAddress(state.ipxAddress);
    } else {
        state.ipxEntry = 0;
    }
}

}  // namespace cellview
