// The thin bar along the bottom of the picture while a recording is
// watched: a play or pause mark, the clock's readout and a track filled up
// to the frame shown. It is drawn over the window, after the picture, so it
// is never part of a frame, a screenshot or an output file. It shows while
// paused and for a moment after the mouse moves or a control is used.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "host/common/letterbox.h"

struct SDL_Renderer;

namespace cellview {

class SdlProgressBar {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kShownAfterActivity{2000};

    // The mouse moved or a control was used.
    void activity() { lastActivity_ = Clock::now(); }
    void setStatus(std::string readout, double fraction, bool paused);
    bool visible() const;

    void draw(SDL_Renderer* renderer, const PictureRect& picture);
    // The fraction of the recording at a point of the track as last drawn,
    // in drawable pixels; nothing when the point is not on it.
    std::optional<double> fractionAt(int x, int y) const;

private:
    std::string readout_;
    double fraction_ = 0;
    bool paused_ = false;
    Clock::time_point lastActivity_ = Clock::now();
    PictureRect bar_{};
    PictureRect track_{};
    bool drawn_ = false;
};

}  // namespace cellview
