// The held-key table: one byte per set-1 scan code, 1 while the key is held.
// Backends deliver the bytes a keyboard controller would send to
// receiveScanByte; the frame loop and the simulation step only read keyDown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cellview {

enum ScanCode : uint8_t {
    kScanEscape = 1,
    kScanQ = 16,
    kScanW = 17,
    kScanE = 18,
    kScanA = 30,
    kScanS = 31,
    kScanD = 32,
    kScanB = 48,
    kScanN = 49,
};

class KeyboardLayer {
public:
    void installKeyboard();
    void uninstallKeyboard();
    bool installed() const { return installed_; }

    // The interrupt handler's work for one byte: a release code (80h and up)
    // clears its key, anything else sets it. Prefix bytes E0h/E1h are taken as
    // releases of 60h/61h, so extended keys share the entry of their twin.
    // Ignored while not installed.
    void receiveScanByte(uint8_t byte);

    // For scripted backends: the table as a whole, while installed.
    void setHeldKeys(const std::array<uint8_t, 128>& keys);

    bool down(uint8_t scanCode) const { return keyDown[scanCode & 0x7F] != 0; }

    std::array<uint8_t, 128> keyDown{};

private:
    bool installed_ = false;
};

}  // namespace cellview
