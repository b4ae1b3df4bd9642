// Events to the playback clock.
#include "host/desktop/sdl_playback_controls.h"

#include <cmath>

#include <SDL.h>

#include "host/common/playback_keys.h"

namespace cellview {

// Drains SDL events while a recording is watched and turns them into clock changes, progress bar
// activity or a request for the caller. poll passes key presses to onKeyDown and button presses to
// onClick; either can report that it moved the playback, which ends the draining just as a request
// does. Clicks are matched against the track as the bar last drew it, so before the first draw a
// click seeks nowhere.
SdlPlaybackControls::Request SdlPlaybackControls::poll() {
    SDL_Event event;
    // One playback key or click a frame: each step or seek shows its own
    // frame, however many presses a slow frame let pile up.
    bool acted = false;
    while (!acted && SDL_PollEvent(&event)) {
        Request request = Request::None;
        switch (event.type) {
        case SDL_QUIT:
            request = Request::Quit;
            break;
        case SDL_KEYDOWN:
            request = onKeyDown(event, acted);
            break;
        case SDL_MOUSEMOTION:
            bar_.activity();
            break;
        case SDL_MOUSEBUTTONDOWN:
            bar_.activity();
            acted = onClick(event);
            break;
        default:
            break;
        }
        if (request != Request::None) return request;
    }
    return Request::None;
}

SdlPlaybackControls::Request SdlPlaybackControls::onKeyDown(const SDL_Event& event, bool& acted) {
    const SDL_Keysym& key = event.key.keysym;
    const bool repeat = event.key.repeat != 0;
    if (key.scancode == SDL_SCANCODE_ESCAPE) return Request::Quit;
    if (!repeat && (key.scancode == SDL_SCANCODE_F11 || (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT)))) {
        display_.toggleFullscreen();
        return Request::None;
    }
    if (!repeat && key.scancode == SDL_SCANCODE_F12 && screenshot_ && display_.shown()) {
        screenshot_(display_.lastPresented(), display_.lastColours());
        return Request::None;
    }
    const auto playbackKey = playbackKeyFor(static_cast<uint16_t>(key.scancode));
    if (!playbackKey) return Request::None;
    bar_.activity();
    // Held down, the step and seek keys go on; the others act once a press.
    const bool repeats = *playbackKey == PlaybackKey::StepOn || *playbackKey == PlaybackKey::StepBack ||
                         *playbackKey == PlaybackKey::SecondsOn || *playbackKey == PlaybackKey::SecondsBack;
    // The bar was already told of the activity, so holding a key that acts once per press still
    // keeps the bar in view.
    if (repeat && !repeats) return Request::None;
    // True means the clock took the key; the keys it leaves are those the viewer must carry out,
    // which go back as requests.
    if (applyPlaybackKey(*playbackKey, clock_)) {
        acted = true;
        return Request::None;
    }
    switch (*playbackKey) {
    case PlaybackKey::TakeOver: return Request::TakeOver;
    case PlaybackKey::SaveState: return Request::SaveState;
    case PlaybackKey::LoadState: return Request::LoadState;
    default: return Request::None;
    }
}

bool SdlPlaybackControls::onClick(const SDL_Event& event) {
    if (event.button.button != SDL_BUTTON_LEFT) return false;
    // SDL gives the click in window units but the track is kept in drawable pixels: at a scale of
    // 2, x 150 becomes 300.
    const double scale = display_.drawableScale();
    const auto fraction = bar_.fractionAt(static_cast<int>(std::lround(event.button.x * scale)),
                                          static_cast<int>(std::lround(event.button.y * scale)));
    if (!fraction) return false;
    // A quarter of the way along a 60000 ms recording seeks to 15000 ms.
    clock_.seekToMs(static_cast<uint64_t>(std::llround(*fraction * static_cast<double>(clock_.totalMs()))));
    return true;
}

}  // namespace cellview
