// The table from browser key names to set-1 scan codes.
#include "host/web/web_keymap.h"

namespace cellview {

namespace {

struct KeyName {
    std::string_view code;
    KeyPosition position;
};

constexpr KeyPosition plain(uint8_t c) { return KeyPosition{c, false}; }
constexpr KeyPosition extended(uint8_t c) { return KeyPosition{c, true}; }

constexpr KeyName kKeys[] = {
    {"Escape", plain(0x01)},        {"Digit1", plain(0x02)},        {"Digit2", plain(0x03)},
    {"Digit3", plain(0x04)},        {"Digit4", plain(0x05)},        {"Digit5", plain(0x06)},
    {"Digit6", plain(0x07)},        {"Digit7", plain(0x08)},        {"Digit8", plain(0x09)},
    {"Digit9", plain(0x0A)},        {"Digit0", plain(0x0B)},        {"Minus", plain(0x0C)},
    {"Equal", plain(0x0D)},         {"Backspace", plain(0x0E)},     {"Tab", plain(0x0F)},
    {"KeyQ", plain(0x10)},          {"KeyW", plain(0x11)},          {"KeyE", plain(0x12)},
    {"KeyR", plain(0x13)},          {"KeyT", plain(0x14)},          {"KeyY", plain(0x15)},
    {"KeyU", plain(0x16)},          {"KeyI", plain(0x17)},          {"KeyO", plain(0x18)},
    {"KeyP", plain(0x19)},          {"BracketLeft", plain(0x1A)},   {"BracketRight", plain(0x1B)},
    {"Enter", plain(0x1C)},         {"ControlLeft", plain(0x1D)},   {"KeyA", plain(0x1E)},
    {"KeyS", plain(0x1F)},          {"KeyD", plain(0x20)},          {"KeyF", plain(0x21)},
    {"KeyG", plain(0x22)},          {"KeyH", plain(0x23)},          {"KeyJ", plain(0x24)},
    {"KeyK", plain(0x25)},          {"KeyL", plain(0x26)},          {"Semicolon", plain(0x27)},
    {"Quote", plain(0x28)},         {"Backquote", plain(0x29)},     {"ShiftLeft", plain(0x2A)},
    {"Backslash", plain(0x2B)},     {"KeyZ", plain(0x2C)},          {"KeyX", plain(0x2D)},
    {"KeyC", plain(0x2E)},          {"KeyV", plain(0x2F)},          {"KeyB", plain(0x30)},
    {"KeyN", plain(0x31)},          {"KeyM", plain(0x32)},          {"Comma", plain(0x33)},
    {"Period", plain(0x34)},        {"Slash", plain(0x35)},         {"ShiftRight", plain(0x36)},
    {"NumpadMultiply", plain(0x37)}, {"AltLeft", plain(0x38)},      {"Space", plain(0x39)},
    {"CapsLock", plain(0x3A)},      {"F1", plain(0x3B)},            {"F2", plain(0x3C)},
    {"F3", plain(0x3D)},            {"F4", plain(0x3E)},            {"F5", plain(0x3F)},
    {"F6", plain(0x40)},            {"F7", plain(0x41)},            {"F8", plain(0x42)},
    {"F9", plain(0x43)},            {"F10", plain(0x44)},           {"NumLock", plain(0x45)},
    {"ScrollLock", plain(0x46)},    {"Numpad7", plain(0x47)},       {"Numpad8", plain(0x48)},
    {"Numpad9", plain(0x49)},       {"NumpadSubtract", plain(0x4A)}, {"Numpad4", plain(0x4B)},
    {"Numpad5", plain(0x4C)},       {"Numpad6", plain(0x4D)},       {"NumpadAdd", plain(0x4E)},
    {"Numpad1", plain(0x4F)},       {"Numpad2", plain(0x50)},       {"Numpad3", plain(0x51)},
    {"Numpad0", plain(0x52)},       {"NumpadDecimal", plain(0x53)}, {"IntlBackslash", plain(0x56)},
    {"F11", plain(0x57)},           {"F12", plain(0x58)},           {"IntlRo", plain(0x73)},
    {"IntlYen", plain(0x7D)},
    // The keys added to the PC keyboard later share codes with older keys
    // and tell themselves apart by the prefix.
    {"NumpadEnter", extended(0x1C)}, {"ControlRight", extended(0x1D)}, {"NumpadDivide", extended(0x35)},
    {"AltRight", extended(0x38)},   {"Home", extended(0x47)},       {"ArrowUp", extended(0x48)},
    {"PageUp", extended(0x49)},     {"ArrowLeft", extended(0x4B)},  {"ArrowRight", extended(0x4D)},
    {"End", extended(0x4F)},        {"ArrowDown", extended(0x50)},  {"PageDown", extended(0x51)},
    {"Insert", extended(0x52)},     {"Delete", extended(0x53)},     {"MetaLeft", extended(0x5B)},
    {"MetaRight", extended(0x5C)},  {"ContextMenu", extended(0x5D)},
};

constexpr uint8_t kExtendedPrefix = 0xE0;
constexpr uint8_t kReleaseBit = 0x80;

}  // namespace

std::optional<KeyPosition> keyPositionFor(std::string_view code) {
    for (const KeyName& key : kKeys)
        if (key.code == code) return key.position;
    return std::nullopt;
}

KeyBytes scanBytesFor(KeyPosition key, bool pressed) {
    KeyBytes out;
    if (key.extended) out.bytes[out.count++] = kExtendedPrefix;
    out.bytes[out.count++] = static_cast<uint8_t>(pressed ? key.scanCode : key.scanCode | kReleaseBit);
    return out;
}

}  // namespace cellview
