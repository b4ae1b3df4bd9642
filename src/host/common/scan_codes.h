// Physical keys to the set-1 scan-code bytes a PC keyboard controller
// delivers. Keys are named by their USB HID keyboard usage, which is what
// desktop key-position codes (SDL scancodes among them) are numbered by.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cellview {

// A few usages by name, for hosts and tests; the table covers the whole main
// keyboard, the function keys, the editing and arrow keys and the keypad.
enum KeyUsage : uint16_t {
    kUsageA = 4,
    kUsageB = 5,
    kUsageD = 7,
    kUsageE = 8,
    kUsageN = 17,
    kUsageQ = 20,
    kUsageS = 22,
    kUsageW = 26,
    kUsageReturn = 40,
    kUsageEscape = 41,
    kUsageF11 = 68,
    kUsageLeftControl = 224,
    kUsageRightGui = 231,
};

inline constexpr size_t kKeyUsageCount = 232;

struct SetOneKey {
    uint8_t code = 0;       // make code, 01h..7Fh
    bool extended = false;  // sent after an E0h prefix byte
};

// The key at a usage, or nothing for a usage with no set-1 code of its own
// (and for Print Screen and Pause, whose multi-byte sequences are not sent).
std::optional<SetOneKey> setOneKeyForUsage(uint16_t usage);

// The one or two bytes of a make or a release (code | 80h).
struct ScanBytes {
    std::array<uint8_t, 2> bytes{};
    uint8_t count = 0;
    const uint8_t* begin() const { return bytes.data(); }
    const uint8_t* end() const { return bytes.data() + count; }
};
ScanBytes makeBytes(SetOneKey key);
ScanBytes releaseBytes(SetOneKey key);

// The keyboard's side of the wire: bytes for presses and releases, and the
// keys it knows are held, so that all of them can be let go at once (when the
// window loses the keyboard and would never hear their releases).
class HeldKeys {
public:
    // A repeated press sends the make code again, as typematic repeat does.
    ScanBytes press(uint16_t usage);
    // Sent even for a key not seen going down; the table ignores it then.
    ScanBytes release(uint16_t usage);
    // Release codes of every held key, in usage order; nothing is held after.
    std::vector<uint8_t> releaseAll();
    bool held(uint16_t usage) const { return usage < kKeyUsageCount && held_[usage]; }

private:
    std::bitset<kKeyUsageCount> held_;
};

}  // namespace cellview
