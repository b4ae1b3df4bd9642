// The set-1 scan-code table.
#include "host/common/scan_codes.h"

namespace cellview {

namespace {

struct UsageEntry {
    uint16_t usage;
    uint8_t code;
    bool extended;
};

constexpr bool E0 = true;
constexpr bool plain = false;

// Key positions are the US layout's; the ISO keys share the set-1 codes of
// the keys they stand beside.
constexpr UsageEntry kEntries[] = {
    // Letters A..Z.
    {4, 0x1E, plain}, {5, 0x30, plain}, {6, 0x2E, plain}, {7, 0x20, plain}, {8, 0x12, plain},
    {9, 0x21, plain}, {10, 0x22, plain}, {11, 0x23, plain}, {12, 0x17, plain}, {13, 0x24, plain},
    {14, 0x25, plain}, {15, 0x26, plain}, {16, 0x32, plain}, {17, 0x31, plain}, {18, 0x18, plain},
    {19, 0x19, plain}, {20, 0x10, plain}, {21, 0x13, plain}, {22, 0x1F, plain}, {23, 0x14, plain},
    {24, 0x16, plain}, {25, 0x2F, plain}, {26, 0x11, plain}, {27, 0x2D, plain}, {28, 0x15, plain},
    {29, 0x2C, plain},
    // Digits 1..9, 0.
    {30, 0x02, plain}, {31, 0x03, plain}, {32, 0x04, plain}, {33, 0x05, plain}, {34, 0x06, plain},
    {35, 0x07, plain}, {36, 0x08, plain}, {37, 0x09, plain}, {38, 0x0A, plain}, {39, 0x0B, plain},
    // Enter, Escape, Backspace, Tab, Space.
    {40, 0x1C, plain}, {41, 0x01, plain}, {42, 0x0E, plain}, {43, 0x0F, plain}, {44, 0x39, plain},
    // - = [ ] \ (ISO #) ; ' ` , . /
    {45, 0x0C, plain}, {46, 0x0D, plain}, {47, 0x1A, plain}, {48, 0x1B, plain}, {49, 0x2B, plain},
    {50, 0x2B, plain}, {51, 0x27, plain}, {52, 0x28, plain}, {53, 0x29, plain}, {54, 0x33, plain},
    {55, 0x34, plain}, {56, 0x35, plain},
    // Caps Lock, F1..F12.
    {57, 0x3A, plain}, {58, 0x3B, plain}, {59, 0x3C, plain}, {60, 0x3D, plain}, {61, 0x3E, plain},
    {62, 0x3F, plain}, {63, 0x40, plain}, {64, 0x41, plain}, {65, 0x42, plain}, {66, 0x43, plain},
    {67, 0x44, plain}, {68, 0x57, plain}, {69, 0x58, plain},
    // Scroll Lock; Insert, Home, Page Up, Delete, End, Page Down; Right, Left, Down, Up.
    {71, 0x46, plain}, {73, 0x52, E0}, {74, 0x47, E0}, {75, 0x49, E0}, {76, 0x53, E0},
    {77, 0x4F, E0}, {78, 0x51, E0}, {79, 0x4D, E0}, {80, 0x4B, E0}, {81, 0x50, E0}, {82, 0x48, E0},
    // Num Lock, keypad / * - + Enter, 1..9, 0, period.
    {83, 0x45, plain}, {84, 0x35, E0}, {85, 0x37, plain}, {86, 0x4A, plain}, {87, 0x4E, plain},
    {88, 0x1C, E0}, {89, 0x4F, plain}, {90, 0x50, plain}, {91, 0x51, plain}, {92, 0x4B, plain},
    {93, 0x4C, plain}, {94, 0x4D, plain}, {95, 0x47, plain}, {96, 0x48, plain}, {97, 0x49, plain},
    {98, 0x52, plain}, {99, 0x53, plain},
    // ISO \ beside the left Shift; the menu key; the Japanese Ro and Yen keys.
    {100, 0x56, plain}, {101, 0x5D, E0}, {135, 0x73, plain}, {137, 0x7D, plain},
    // Left Control, Shift, Alt, GUI; right Control, Shift, Alt, GUI.
    {224, 0x1D, plain}, {225, 0x2A, plain}, {226, 0x38, plain}, {227, 0x5B, E0},
    {228, 0x1D, E0}, {229, 0x36, plain}, {230, 0x38, E0}, {231, 0x5C, E0},
};

constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kReleaseBit = 0x80;

constexpr std::array<SetOneKey, kKeyUsageCount> buildTable() {
    std::array<SetOneKey, kKeyUsageCount> table{};
    for (const UsageEntry& e : kEntries) table[e.usage] = SetOneKey{e.code, e.extended};
    return table;
}

constexpr std::array<SetOneKey, kKeyUsageCount> kTable = buildTable();

ScanBytes withPrefix(SetOneKey key, uint8_t code) {
    ScanBytes out;
    if (key.extended) out.bytes[out.count++] = kExtendedPrefix;
    out.bytes[out.count++] = code;
    return out;
}

}  // namespace

std::optional<SetOneKey> setOneKeyForUsage(uint16_t usage) {
    if (usage >= kKeyUsageCount || kTable[usage].code == 0) return std::nullopt;
    return kTable[usage];
}

ScanBytes makeBytes(SetOneKey key) { return withPrefix(key, key.code); }

ScanBytes releaseBytes(SetOneKey key) { return withPrefix(key, static_cast<uint8_t>(key.code | kReleaseBit)); }

ScanBytes HeldKeys::press(uint16_t usage) {
    const auto key = setOneKeyForUsage(usage);
    if (!key) return {};
    held_.set(usage);
    return makeBytes(*key);
}

ScanBytes HeldKeys::release(uint16_t usage) {
    const auto key = setOneKeyForUsage(usage);
    if (!key) return {};
    held_.reset(usage);
    return releaseBytes(*key);
}

std::vector<uint8_t> HeldKeys::releaseAll() {
    std::vector<uint8_t> bytes;
    for (uint16_t usage = 0; usage < kKeyUsageCount; ++usage) {
        if (!held_[usage]) continue;
        for (uint8_t b : release(usage)) bytes.push_back(b);
    }
    return bytes;
}

}  // namespace cellview
