// The network probe: asks whether an IPX driver is loaded and, if so, for the
// machine's internetwork address. Nothing else in the engine reads the result.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cellview {

class IpxDriver {
public:
    virtual ~IpxDriver() = default;
    // Multiplex 7A00h: whether a driver answered, and its far entry point.
    virtual bool detect(uint32_t& entry) = 0;
    // Get Internetwork Address through the entry point: fills 10 bytes.
    virtual void getInternetworkAddress(std::array<uint8_t, 10>& address) = 0;
};

// There is no IPX network here: detection says so and nothing else is called.
class NoIpxDriver final : public IpxDriver {
public:
    bool detect(uint32_t& entry) override {
        entry = 0;
        return false;
    }
    void getInternetworkAddress(std::array<uint8_t, 10>&) override {}
};

struct IpxState {
    bool ipxPresent = false;
    uint32_t ipxEntry = 0;  // 0 = nil
    std::array<uint8_t, 10> ipxAddress{};
};

void probeIpx(IpxDriver& driver, IpxState& state);

}  // namespace cellview
