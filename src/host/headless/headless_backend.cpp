// The scripted headless backend.
#include "host/headless/headless_backend.h"

#include <algorithm>

namespace cellview {

ScriptedInput::ScriptedInput(ReplayScript script, EmulatedMouseDriver* mouse, Ending ending)
    : script_(std::move(script)), mouse_(mouse), ending_(ending) {
    if (script_.lines.empty()) script_.lines.push_back(ScriptLine{});
    total_ = script_.frameCount();
}

void ScriptedInput::sampleFrameInput(KeyboardLayer& keyboard) {
    if (finished()) {
        // Past the script (a host that keeps calling): nothing held, no time.
        current_ = ScriptFrame{};
        current_.keys[kScanEscape] = 1;
    } else {
        current_ = script_.lines[line_].frame;
        if (++repeat_ == script_.lines[line_].count) {
            ++line_;
            repeat_ = 0;
        }
        ++sampled_;
        // The end of the script acts as Escape held at the end of the last
        // frame; nothing else in a frame reads that key.
        if (finished()) current_.keys[kScanEscape] = 1;
    }
    if (ending_ == Ending::KeepRunning) current_.keys[kScanEscape] = 0;
    keyboard.setHeldKeys(current_.keys);
    if (mouse_) {
        mouse_->addMotion(current_.dx, current_.dy);
        mouse_->setButtons(current_.buttons);
    }
}

void ScriptedInput::seekToFrame(uint64_t frame) {
    line_ = 0;
    repeat_ = 0;
    sampled_ = std::min(frame, total_);
    for (uint64_t left = sampled_; left > 0;) {
        const uint64_t count = script_.lines[line_].count;
        if (left < count) {
            repeat_ = left;
            break;
        }
        left -= count;
        ++line_;
    }
}

HeadlessRig::HeadlessRig(ReplayScript script, Settings settings)
    : xms(settings.xmsKiB), input(std::move(script), settings.mouse ? &emulatedMouse : nullptr, settings.ending) {
    MouseDriver& mouse = settings.mouse ? static_cast<MouseDriver&>(emulatedMouse) : noMouse;
    engine = std::make_unique<Engine>(EngineBackends{xms, input, mouse, display, console, ipx, input},
                                      std::move(settings.options));
}

}  // namespace cellview
