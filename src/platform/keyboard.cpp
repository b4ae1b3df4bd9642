// The held-key table.
#include "platform/keyboard.h"

namespace cellview {

// Keeps the held-key table from single scan bytes or whole tables, both ignored until installed.
// Installing and uninstalling clear it, so no key stays held across either.
void KeyboardLayer::installKeyboard() {
    keyDown.fill(0);
    installed_ = true;
}

void KeyboardLayer::uninstallKeyboard() {
    keyDown.fill(0);
    installed_ = false;
}

void KeyboardLayer::receiveScanByte(uint8_t byte) {
    if (!installed_) return;
    // 9Eh releases 1Eh, clearing entry 30.
    if (byte >= 0x80) keyDown[byte - 0x80] = 0;
    else keyDown[byte] = 1;
}

void KeyboardLayer::setHeldKeys(const std::array<uint8_t, 128>& keys) {
    if (!installed_) return;
    for (size_t i = 0; i < keyDown.size(); ++i) keyDown[i] = keys[i] ? 1 : 0;
}

}  // namespace cellview
