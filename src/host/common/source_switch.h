// The engine's clock and input, switchable while it runs: a recording feeds
// the frames while it is watched, and the player's devices and the real
// clock take over from any frame on. The engine is built over the switch;
// whoever drives it turns it.
#pragma once

#include "platform/input_source.h"
#include "platform/timer.h"

namespace cellview {

class SourceSwitch final : public TickSource, public InputSource {
public:
    SourceSwitch(TickSource& clock, InputSource& input) : clock_(&clock), input_(&input) {}

    // From the next frame on. The new clock starts counting now: the time
    // before belonged to the other one.
    void switchTo(TickSource& clock, InputSource& input) {
        clock_ = &clock;
        input_ = &input;
        clock_->started();
    }

    void started() override { clock_->started(); }
    uint32_t stoppedAfterMs() override { return clock_->stoppedAfterMs(); }
    void sampleFrameInput(KeyboardLayer& keyboard) override { input_->sampleFrameInput(keyboard); }

private:
    TickSource* clock_;
    InputSource* input_;
};

}  // namespace cellview
