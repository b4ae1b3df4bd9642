// The settings' names, values and checks.
#include "viewer_settings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Turns the settings file's entries into a ViewerSettings, and the window's place back into lines
// of the file. applySettings passes each entry to applyOne, which sends [keys] to the key bindings
// and looks everything else up in setters() under "section.name". A setter stores the value or
// returns a phrase such as "must be true or false"; applyOne adds the name and the value, and
// applySettings the line number. defaultSettingsText and storeWindowPlace write the names and
// value forms these setters read, so the two sides must change together.
constexpr int kLargestWindowSide = 16384;

// Matches exact lower-case words: "True" or an empty value gives nothing, which the setters report
// as an error.
std::optional<bool> parseBool(const std::string& v) {
    if (v == "true" || v == "yes" || v == "on" || v == "1") return true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return false;
    return std::nullopt;
}

// The range test is written as "not inside" so that "nan", which from_chars accepts, is refused: d
// < lo || d > hi would let it through. from_chars ignores the locale, so the decimal sign is a
// point everywhere, and text left over, as in "1.5x", is refused.
std::optional<double> parseNumber(const std::string& v, double lo, double hi) {
    double d = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (ec != std::errc{} || ptr != v.data() + v.size() || !(d >= lo && d <= hi)) return std::nullopt;
    return d;
}

// "960.5" stops at the point and is refused rather than cut to 960. A number too large for int
// comes back as an error code, and a leading '+' or space is not accepted.
std::optional<int> parseInt(const std::string& v, int lo, int hi) {
    int i = 0;
    const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
    if (ec != std::errc{} || ptr != v.data() + v.size() || i < lo || i > hi) return std::nullopt;
    return i;
}

// Rounds because the product can fall just short: 1.005 * 1000 comes out slightly below 1005, and
// a plain cast would give 1004.
int perMille(double d) { return static_cast<int>(std::nearbyint(d * 1000)); }

// One setting: applies a value, or says what it must be.
using Setter = std::function<std::string(const std::string&, ViewerSettings&)>;

// One side of the window's place; nothing: centred.
Setter windowPlace(int DisplaySettings::*side) {
    // The lambda keeps the member pointer, so one body serves both windowX and windowY.
    return [side](const std::string& v, ViewerSettings& s) -> std::string {
        // The default file has "x =" and "y =" with no value, so an empty one must pass; it
        // changes nothing and leaves `placed` as it was.
        if (v.empty()) return {};
        // Negative values are allowed: a display to the left of the main one or above it has
        // negative coordinates.
        const auto i = parseInt(v, -kLargestWindowSide, kLargestWindowSide);
        if (!i) return "must be a whole number of window units, or nothing (centred)";
        s.display.*side = *i;
        s.display.placed = true;
        return {};
    };
}

// Built once, on the first call, and shared afterwards. A new setting needs a row here and, to
// appear in a fresh file, a line in defaultSettingsText.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> table{
        {"window.scaling", [](const std::string& v, ViewerSettings& s) -> std::string {
             const std::map<std::string, ScalingMode> modes{
                 {"sharp", ScalingMode::Sharp}, {"integer", ScalingMode::Integer}, {"smooth", ScalingMode::Smooth}};
             if (!modes.count(v)) return "must be sharp, integer or smooth";
             s.display.scaling = modes.at(v);
             return {};
         }},
        {"window.aspect", [](const std::string& v, ViewerSettings& s) -> std::string {
             if (v != "4:3" && v != "square") return "must be 4:3 or square";
             s.display.shape = v == "4:3" ? PixelShape::Tall : PixelShape::Square;
             return {};
         }},
        {"window.fullscreen", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto b = parseBool(v);
             if (!b) return "must be true or false";
             s.display.fullscreen = *b;
             return {};
         }},
        {"window.vsync", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto b = parseBool(v);
             if (!b) return "must be true or false";
             s.display.vsync = *b;
             return {};
         }},
        {"window.width", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto i = parseInt(v, SdlDisplay::kMinimumWidth, kLargestWindowSide);
             // The upper bound is spelled out in this text and in the one for the height, so both
             // must follow kLargestWindowSide when it changes.
             if (!i) return "must be " + std::to_string(SdlDisplay::kMinimumWidth) + " ... 16384";
             s.display.windowWidth = *i;
             return {};
         }},
        {"window.height", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto i = parseInt(v, SdlDisplay::kMinimumHeight, kLargestWindowSide);
             if (!i) return "must be " + std::to_string(SdlDisplay::kMinimumHeight) + " ... 16384";
             s.display.windowHeight = *i;
             return {};
         }},
        {"window.x", windowPlace(&DisplaySettings::windowX)},
        {"window.y", windowPlace(&DisplaySettings::windowY)},
        {"mouse.sensitivity", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto d = parseNumber(v, 0.1, 10.0);
             if (!d) return "must be 0.1 ... 10";
             s.mouseSensitivityPerMille = perMille(*d);
             return {};
         }},
        {"gamepad.dead-zone", [](const std::string& v, ViewerSettings& s) -> std::string {
             // Checked as a fraction and stored in thousandths: "0.25" becomes 250.
             const auto d = parseNumber(v, 0.05, 0.9);
             if (!d) return "must be 0.05 ... 0.9";
             s.pad.deadZonePerMille = perMille(*d);
             return {};
         }},
        {"gamepad.pointer-speed", [](const std::string& v, ViewerSettings& s) -> std::string {
             const auto d = parseNumber(v, 0.1, 10.0);
             if (!d) return "must be 0.1 ... 10";
             s.pad.pointerSpeedPerMille = perMille(*d);
             return {};
         }},
    };
    return table;
}

// Returns an empty string when the entry was applied. For a setter's fault it builds the full
// sentence: "vsync = maybe" gives "vsync must be true or false, not 'maybe'".
std::string applyOne(const SettingsEntry& e, ViewerSettings& s) {
    if (e.section == "keys") {
        const auto action = actionNamed(e.name);
        if (!action) return "no action '" + e.name + "' (walk-forward, walk-back, step-left, step-right, turn-left, "
                            "turn-right, relief-on, relief-off, end)";
        std::string error;
        // The keys are parsed in full before bind is called, so a bad list leaves the action's
        // bindings alone.
        const auto keys = KeyBindings::parseKeys(e.value, error);
        if (!keys) return error;
        s.keys.bind(*action, *keys);
        return {};
    }
    // "sensitivity" in [mouse] is looked up as "mouse.sensitivity", so the same name in another
    // section is a different setting.
    const auto it = setters().find(e.section + "." + e.name);
    if (it == setters().end()) return "no setting '" + e.name + "' in [" + e.section + "]";
    const std::string problem = it->second(e.value, s);
    return problem.empty() ? problem : e.name + " " + problem + ", not '" + e.value + "'";
}

}  // namespace

// An empty folder is passed on as it is; joining it would give the relative path
// "cellview/cellview.conf" in the current folder. parseViewerOptions takes the empty path as no
// settings file.
std::filesystem::path defaultSettingsPath() {
    const std::filesystem::path folder = os::userSettingsFolder();
    return folder.empty() ? folder : folder / "cellview" / "cellview.conf";
}

std::optional<std::string> applySettings(const std::vector<SettingsEntry>& entries, ViewerSettings& settings) {
    // Works on a copy, so a fault in the third entry also discards the first two. When a name is
    // set twice the later entry wins, which matches SettingsText::set changing the last line that
    // sets it.
    ViewerSettings s = settings;
    for (const SettingsEntry& e : entries) {
        const std::string problem = applyOne(e, s);
        if (!problem.empty()) return "line " + std::to_string(e.line) + ": " + problem;
    }
    settings = s;
    return std::nullopt;
}

// loadSettings parses and applies this text like a user's file when there is none, so every value
// in it must pass its own setter.
std::string defaultSettingsText() {
    const KeyBindings keys = KeyBindings::defaults();
    std::string text =
        "# cellview's settings. The viewer writes the window's size, place and\n"
        "# fullscreen here when they change, and keeps everything else as it is,\n"
        "# comments included. Options on the command line win over this file.\n"
        "\n"
        "[window]\n"
        "# sharp: whole-pixel repeats, then one smooth step; integer: whole\n"
        "# multiples only; smooth: one linear scaling\n"
        "scaling = sharp\n"
        "# 4:3 (the monitor's tall pixels) or square (a 16:10 picture)\n"
        "aspect = 4:3\n"
        "fullscreen = false\n"
        "# in window units; x and y empty: centred\n"
        "width = 960\n"
        "height = 720\n"
        "x =\n"
        "y =\n"
        "# wait for the display's refresh\n"
        "vsync = true\n"
        "\n"
        "[mouse]\n"
        "# pointer speed, 0.1 ... 10\n"
        "sensitivity = 1\n"
        "\n"
        "[gamepad]\n"
        "# the part of a stick's travel that counts as resting, 0.05 ... 0.9\n"
        "dead-zone = 0.25\n"
        "# the pointer's speed under the right stick, 0.1 ... 10\n"
        "pointer-speed = 1\n"
        "\n"
        "[keys]\n"
        "# Each action takes one or more keys, separated by commas: letters,\n"
        "# digits, Up, Down, Left, Right, Keypad8, LeftShift, Tab, ... F11, F12,\n"
        "# F5, F9, Space, Period, Comma, PageUp, PageDown, Home, End,\n"
        "# LeftBracket, RightBracket and Return stay the viewer's own.\n";
    // The key lines come from KeyBindings::defaults() rather than fixed text, so they follow the
    // built-in bindings. The loop relies on the actions being numbered from 0 to kActionCount - 1,
    // and on describe writing what parseKeys can read.
    for (size_t i = 0; i < kActionCount; ++i) {
        const auto action = static_cast<Action>(i);
        text += std::string(actionName(action)) + " = " + keys.describe(action) + "\n";
    }
    return text;
}

void storeWindowPlace(const WindowPlace& place, SettingsText& text) {
    text.set("window", "fullscreen", place.fullscreen ? "true" : "false");
    text.set("window", "width", std::to_string(place.width));
    text.set("window", "height", std::to_string(place.height));
    // Without a known place the x and y lines stay as they are, so empty ones still mean centred.
    if (place.placed) {
        text.set("window", "x", std::to_string(place.x));
        text.set("window", "y", std::to_string(place.y));
    }
}

}  // namespace cellview
