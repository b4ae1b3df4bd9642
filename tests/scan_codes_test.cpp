// The scan-code bytes keys send, and letting go of every held key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/common/scan_codes.h"
#include "platform/keyboard.h"

namespace cellview {
namespace {

// Turns the bytes into a vector so that they can be compared with a row of the table, and printed
// by GoogleTest when they differ.
std::vector<uint8_t> bytesOf(const ScanBytes& b) { return std::vector<uint8_t>(b.begin(), b.end()); }

struct KeyCase {
    const char* name;
    uint16_t usage;
    std::vector<uint8_t> make;
    // The make code with bit 7 set: W makes 0x11 and releases 0x11 + 0x80 = 0x91. For an extended
    // key the prefix stays the same and only the second byte changes, so Up goes from E0 48 to E0
    // C8.
    std::vector<uint8_t> release;
};

class ScanCodeTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScanCodeTable, MakeAndReleaseBytes) {
    const KeyCase& c = GetParam();
    const auto key = setOneKeyForUsage(c.usage);
    // Fatal, because the lines below read the key out of the optional.
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(bytesOf(makeBytes(*key)), c.make) << c.name;
    EXPECT_EQ(bytesOf(releaseBytes(*key)), c.release) << c.name;
}

// Usages are the USB HID keyboard page numbers (SDL's scancodes).
INSTANTIATE_TEST_SUITE_P(
    Keys, ScanCodeTable,
    ::testing::Values(
        // The keys the view reads.
        KeyCase{"W", 26, {0x11}, {0x91}}, KeyCase{"S", 22, {0x1F}, {0x9F}}, KeyCase{"A", 4, {0x1E}, {0x9E}},
        KeyCase{"D", 7, {0x20}, {0xA0}}, KeyCase{"Q", 20, {0x10}, {0x90}}, KeyCase{"E", 8, {0x12}, {0x92}},
        KeyCase{"B", 5, {0x30}, {0xB0}}, KeyCase{"N", 17, {0x31}, {0xB1}}, KeyCase{"Escape", 41, {0x01}, {0x81}},
        // Around the main block.
        KeyCase{"Z", 29, {0x2C}, {0xAC}}, KeyCase{"1", 30, {0x02}, {0x82}}, KeyCase{"0", 39, {0x0B}, {0x8B}},
        KeyCase{"Enter", 40, {0x1C}, {0x9C}}, KeyCase{"Backspace", 42, {0x0E}, {0x8E}},
        KeyCase{"Tab", 43, {0x0F}, {0x8F}}, KeyCase{"Space", 44, {0x39}, {0xB9}},
        KeyCase{"Grave", 53, {0x29}, {0xA9}}, KeyCase{"Slash", 56, {0x35}, {0xB5}},
        KeyCase{"CapsLock", 57, {0x3A}, {0xBA}}, KeyCase{"F1", 58, {0x3B}, {0xBB}},
        KeyCase{"F10", 67, {0x44}, {0xC4}}, KeyCase{"F11", 68, {0x57}, {0xD7}}, KeyCase{"F12", 69, {0x58}, {0xD8}},
        KeyCase{"LeftShift", 225, {0x2A}, {0xAA}}, KeyCase{"RightShift", 229, {0x36}, {0xB6}},
        KeyCase{"LeftAlt", 226, {0x38}, {0xB8}}, KeyCase{"Keypad8", 96, {0x48}, {0xC8}},
        KeyCase{"KeypadStar", 85, {0x37}, {0xB7}},
        // Extended keys: an E0h prefix before the make and before the release.
        KeyCase{"Up", 82, {0xE0, 0x48}, {0xE0, 0xC8}}, KeyCase{"Left", 80, {0xE0, 0x4B}, {0xE0, 0xCB}},
        KeyCase{"Delete", 76, {0xE0, 0x53}, {0xE0, 0xD3}}, KeyCase{"RightControl", 228, {0xE0, 0x1D}, {0xE0, 0x9D}},
        KeyCase{"RightAlt", 230, {0xE0, 0x38}, {0xE0, 0xB8}}, KeyCase{"KeypadEnter", 88, {0xE0, 0x1C}, {0xE0, 0x9C}},
        KeyCase{"KeypadSlash", 84, {0xE0, 0x35}, {0xE0, 0xB5}}, KeyCase{"LeftGui", 227, {0xE0, 0x5B}, {0xE0, 0xDB}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ScanCodeTable, UsagesWithoutAKeyGiveNothing) {
    // 0, 1 and 3 lie below the first letter, which is usage 4, and 232 lies just past the modifier
    // keys. 400 is far above any key, so the lookup must refuse a number out of range and not only
    // gaps between keys.
    for (uint16_t usage : {0, 1, 3, 70, 72, 102, 223, 232, 400}) EXPECT_FALSE(setOneKeyForUsage(usage)) << usage;
}

TEST(ScanCodeTable, EveryCodeIsAMakeCode) {
    for (uint16_t usage = 0; usage < kKeyUsageCount; ++usage)
        if (const auto key = setOneKeyForUsage(usage)) {
            // Bit 7 marks a release, so a code of 0x80 or more would be read as letting go of
            // another key.
            EXPECT_LT(key->code, 0x80) << usage;
        }
}

// Through the held-key table: the arrow shares its entry with the keypad key.
TEST(HeldKeys, ExtendedKeysSetTheEntryOfTheirTwin) {
    KeyboardLayer keyboard;
    // Done before any scan byte is fed in, as in each test here that uses the layer.
    keyboard.installKeyboard();
    HeldKeys keys;
    // Up sends E0 48 and the table is indexed by the code without its prefix, so entry 0x48 is
    // set, the one Keypad8 uses too. The release E0 C8 clears it again, C8 without bit 7 being 48.
    for (uint8_t b : keys.press(82)) keyboard.receiveScanByte(b);
    EXPECT_EQ(keyboard.keyDown[0x48], 1);
    for (uint8_t b : keys.release(82)) keyboard.receiveScanByte(b);
    EXPECT_EQ(keyboard.keyDown[0x48], 0);
}

TEST(HeldKeys, ReleaseAllLetsGoOfExactlyTheHeldKeys) {
    KeyboardLayer keyboard;
    keyboard.installKeyboard();
    HeldKeys keys;
    // The named usages are wrapped so that every element has one type, which the loop needs to
    // deduce its list.
    for (uint16_t usage : {uint16_t{kUsageW}, uint16_t{kUsageA}, uint16_t{230}, uint16_t{kUsageD}}) {
        for (uint8_t b : keys.press(usage)) keyboard.receiveScanByte(b);
    }
    // D is let go before releaseAll, so its release byte must not be sent a second time.
    for (uint8_t b : keys.release(kUsageD)) keyboard.receiveScanByte(b);
    for (uint8_t b : keys.press(kUsageW)) keyboard.receiveScanByte(b);  // a repeat
    // The bytes come in order of usage, not of pressing: A (4) gives 9E, W (26) gives 91 and right
    // Alt (230) gives E0 B8. The repeated W appears once.
    EXPECT_EQ(keys.releaseAll(), (std::vector<uint8_t>{0x9E, 0x91, 0xE0, 0xB8}));
    for (uint8_t b : keys.releaseAll()) keyboard.receiveScanByte(b);
    EXPECT_TRUE(keys.releaseAll().empty());
}

TEST(HeldKeys, ReleaseAllAfterTheFactClearsTheTable) {
    KeyboardLayer keyboard;
    keyboard.installKeyboard();
    HeldKeys keys;
    for (KeyUsage usage : {kUsageW, kUsageQ, kUsageB}) {
        for (uint8_t b : keys.press(usage)) keyboard.receiveScanByte(b);
    }
    for (uint8_t b : keys.releaseAll()) keyboard.receiveScanByte(b);
    // Checks the whole table, so a release that cleared the wrong entry, or a stray key set along
    // the way, shows as well.
    for (int code = 0; code < 128; ++code) EXPECT_EQ(keyboard.keyDown[static_cast<size_t>(code)], 0) << code;
}

}  // namespace
}  // namespace cellview
