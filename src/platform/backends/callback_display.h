// A display with no screen: every presented frame goes to one listener.
#pragma once

#include <functional>
#include <utility>

#include "platform/video.h"

namespace cellview {

class CallbackDisplay final : public DisplayBackend {
public:
    using FrameListener = std::function<void(const VideoMemory&, const ColourTable&)>;
    void onFrame(FrameListener listener) { listener_ = std::move(listener); }
    void framePresented(const VideoMemory& screen, const ColourTable& colours) override {
        if (listener_) listener_(screen, colours);
    }

private:
    FrameListener listener_;
};

}  // namespace cellview
