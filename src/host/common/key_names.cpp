// The key-name table.
#include "host/common/key_names.h"

#include <cctype>

namespace cellview {

namespace {

// Looks keys up both ways in one constant table of USB HID usages and names, scanning it from the
// front each time. Neither lookup keeps any state; an unknown name gives an empty optional and an
// unknown usage an empty view. The views point at string literals, so a returned name stays valid
// for the whole run.
struct KeyName {
    uint16_t usage;
    std::string_view name;
};

// Usages skip numbers (70 and 72, for instance), so the table has to be searched, not indexed.
// Each usage and each name stands here once; of two equal entries the later would never be found.
constexpr KeyName kNames[] = {
    {4, "A"}, {5, "B"}, {6, "C"}, {7, "D"}, {8, "E"}, {9, "F"}, {10, "G"}, {11, "H"}, {12, "I"}, {13, "J"},
    {14, "K"}, {15, "L"}, {16, "M"}, {17, "N"}, {18, "O"}, {19, "P"}, {20, "Q"}, {21, "R"}, {22, "S"}, {23, "T"},
    {24, "U"}, {25, "V"}, {26, "W"}, {27, "X"}, {28, "Y"}, {29, "Z"},
    {30, "1"}, {31, "2"}, {32, "3"}, {33, "4"}, {34, "5"}, {35, "6"}, {36, "7"}, {37, "8"}, {38, "9"}, {39, "0"},
    {40, "Return"}, {41, "Escape"}, {42, "Backspace"}, {43, "Tab"}, {44, "Space"}, {45, "Minus"}, {46, "Equals"},
    {47, "LeftBracket"}, {48, "RightBracket"}, {49, "Backslash"}, {50, "NonUSHash"}, {51, "Semicolon"},
    {52, "Apostrophe"}, {53, "Grave"}, {54, "Comma"}, {55, "Period"}, {56, "Slash"}, {57, "CapsLock"},
    {58, "F1"}, {59, "F2"}, {60, "F3"}, {61, "F4"}, {62, "F5"}, {63, "F6"}, {64, "F7"}, {65, "F8"}, {66, "F9"},
    {67, "F10"}, {68, "F11"}, {69, "F12"}, {71, "ScrollLock"}, {73, "Insert"}, {74, "Home"}, {75, "PageUp"},
    {76, "Delete"}, {77, "End"}, {78, "PageDown"}, {79, "Right"}, {80, "Left"}, {81, "Down"}, {82, "Up"},
    {83, "NumLock"}, {84, "KeypadDivide"}, {85, "KeypadMultiply"}, {86, "KeypadMinus"}, {87, "KeypadPlus"},
    {88, "KeypadEnter"}, {89, "Keypad1"}, {90, "Keypad2"}, {91, "Keypad3"}, {92, "Keypad4"}, {93, "Keypad5"},
    {94, "Keypad6"}, {95, "Keypad7"}, {96, "Keypad8"}, {97, "Keypad9"}, {98, "Keypad0"}, {99, "KeypadPeriod"},
    {100, "NonUSBackslash"}, {101, "Menu"}, {135, "Ro"}, {137, "Yen"},
    {224, "LeftCtrl"}, {225, "LeftShift"}, {226, "LeftAlt"}, {227, "LeftGui"},
    {228, "RightCtrl"}, {229, "RightShift"}, {230, "RightAlt"}, {231, "RightGui"},
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The equal lengths checked above keep b[i] in range. tolower needs a value that fits unsigned
    // char, hence the casts for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// "leftshift" gives 225; an empty string matches nothing.
std::optional<uint16_t> usageForKeyName(std::string_view name) {
    for (const KeyName& key : kNames)
        if (sameIgnoringCase(key.name, name)) return key.usage;
    return std::nullopt;
}

std::string_view keyNameForUsage(uint16_t usage) {
    for (const KeyName& key : kNames)
        if (key.usage == usage) return key.name;
    return {};
}

}  // namespace cellview
