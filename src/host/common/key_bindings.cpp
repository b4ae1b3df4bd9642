// Actions, their keys and the table from keys to scan codes.
#include "host/common/key_bindings.h"

#include <algorithm>

#include "host/common/key_names.h"
#include "host/common/playback_keys.h"
#include "platform/keyboard.h"

namespace cellview {

namespace {

// Keeps two views of the bindings in step: the keys listed for each action, and the scan codes
// each key sends. A fixed table gives every action its name, code and default keys; defaults and
// bind fill the per-action lists, and rebuild then derives the per-key codes from them. Text from
// a user passes through parseKeys, whose result is in the form bind takes.
struct ActionInfo {
    std::string_view name;
    uint8_t code;
    std::vector<uint16_t> defaultKeys;
};

constexpr uint16_t kUp = 82, kDown = 81, kLeft = 80, kRight = 79;

// Rows are indexed by the Action value, so they must stay in the order of the enum.
const std::array<ActionInfo, kActionCount>& actions() {
    static const std::array<ActionInfo, kActionCount> table{{
        {"walk-forward", kScanW, {kUsageW, kUp}},
        {"walk-back", kScanS, {kUsageS, kDown}},
        {"step-left", kScanA, {kUsageA}},
        {"step-right", kScanD, {kUsageD}},
        {"turn-left", kScanQ, {kUsageQ, kLeft}},
        {"turn-right", kScanE, {kUsageE, kRight}},
        {"relief-on", kScanB, {kUsageB}},
        {"relief-off", kScanN, {kUsageN}},
        {"end", kScanEscape, {kUsageEscape}},
    }};
    return table;
}

// F11 and F12 (fullscreen, screenshot); the playback and save-state keys
// are playback_keys.h's.
constexpr uint16_t kReserved[] = {68, 69};

}  // namespace

uint8_t scanCodeFor(Action action) { return actions()[static_cast<size_t>(action)].code; }
std::string_view actionName(Action action) { return actions()[static_cast<size_t>(action)].name; }

// The match is exact, including case; an unknown name gives an empty result.
std::optional<Action> actionNamed(std::string_view name) {
    for (size_t i = 0; i < kActionCount; ++i)
        if (actions()[i].name == name) return static_cast<Action>(i);
    return std::nullopt;
}

bool reservedKey(uint16_t usage) {
    const auto playback = reservedPlaybackUsages();
    return std::find(std::begin(kReserved), std::end(kReserved), usage) != std::end(kReserved) ||
           std::find(playback.begin(), playback.end(), usage) != playback.end();
}

KeyBindings KeyBindings::defaults() {
    KeyBindings bindings;
    for (size_t i = 0; i < kActionCount; ++i) bindings.keys_[i] = actions()[i].defaultKeys;
    bindings.rebuild();
    return bindings;
}

bool KeyBindings::bind(Action action, const std::vector<uint16_t>& usages) {
    // All keys are checked before anything is stored, so a refusal leaves the old binding whole.
    // The range check also keeps rebuild's indexing of codes_ within bounds. An empty list passes
    // and leaves the action without keys.
    for (uint16_t usage : usages)
        if (reservedKey(usage) || usage >= kKeyUsageCount) return false;
    keys_[static_cast<size_t>(action)] = usages;
    rebuild();
    return true;
}

void KeyBindings::rebuild() {
    std::array<bool, 128> actionCode{};
    for (const ActionInfo& info : actions()) actionCode[info.code] = true;
    for (auto& codes : codes_) codes.clear();
    // A key listed under two actions collects both codes, and holding it triggers both.
    for (size_t i = 0; i < kActionCount; ++i)
        for (uint16_t usage : keys_[i]) codes_[usage].push_back(actions()[i].code);
    for (uint16_t usage = 0; usage < kKeyUsageCount; ++usage) {
        const auto own = setOneKeyForUsage(usage);
        // An unbound key sends its own code unless an action owns that code. With walk-forward
        // bound to Up alone, the W key sends nothing, since kScanW now belongs to Up.
        if (codes_[usage].empty() && own && !actionCode[own->code]) codes_[usage].push_back(own->code);
    }
}

std::string KeyBindings::describe(Action action) const {
    std::string text;
    for (uint16_t usage : keysFor(action)) {
        if (!text.empty()) text += ", ";
        text += keyNameForUsage(usage);
    }
    return text;
}

std::optional<std::vector<uint16_t>> KeyBindings::parseKeys(std::string_view text, std::string& error) {
    std::vector<uint16_t> usages;
    size_t at = 0;
    while (at < text.size()) {
        // Runs of commas, spaces and tabs count as one separator, so empty or blank text yields an
        // empty list and no error.
        const size_t start = text.find_first_not_of(", \t", at);
        if (start == std::string_view::npos) break;
        size_t end = text.find_first_of(", \t", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view name = text.substr(start, end - start);
        at = end;
        const auto usage = usageForKeyName(name);
        if (!usage) {
            error = "no key is called '" + std::string(name) + "'";
            return std::nullopt;
        }
        if (reservedKey(*usage)) {
            error = std::string(keyNameForUsage(*usage)) + " is kept for the viewer itself";
            return std::nullopt;
        }
        // A key named twice is kept once, at its first place; otherwise rebuild would add its code
        // twice.
        if (std::find(usages.begin(), usages.end(), *usage) == usages.end()) usages.push_back(*usage);
    }
    return usages;
}

}  // namespace cellview
