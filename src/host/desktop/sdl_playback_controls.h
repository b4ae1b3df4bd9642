// The window's events while a recording is watched: the playback keys move
// the clock, the mouse brings up the progress bar and a click on its track
// seeks there, and fullscreen and the screenshot key work as in play. The
// engine sees none of it: its input is the recording's.
#pragma once

#include <functional>

#include "host/common/playback_clock.h"
#include "host/desktop/sdl_display.h"
#include "host/desktop/sdl_progress_bar.h"

union SDL_Event;

namespace cellview {

class SdlPlaybackControls {
public:
    // What the viewer itself must do.
    enum class Request { None, Quit, TakeOver, SaveState, LoadState };

    SdlPlaybackControls(SdlDisplay& display, PlaybackClock& clock, SdlProgressBar& bar)
        : display_(display), clock_(clock), bar_(bar) {}

    // Handles the events waiting, up to the first that asks something of the
    // viewer or moves the playback; the ones after it stay queued for whoever
    // reads them next (the next frame, or the player's input once the player
    // has taken over).
    Request poll();

    using ScreenshotHandler = std::function<void(const VideoMemory&, const ColourTable&)>;
    void onScreenshot(ScreenshotHandler handler) { screenshot_ = std::move(handler); }

private:
    // `acted`: the key moved or paused the playback.
    Request onKeyDown(const SDL_Event& event, bool& acted);
    // Whether the click seeked.
    bool onClick(const SDL_Event& event);

    SdlDisplay& display_;
    PlaybackClock& clock_;
    SdlProgressBar& bar_;
    ScreenshotHandler screenshot_;
};

}  // namespace cellview
