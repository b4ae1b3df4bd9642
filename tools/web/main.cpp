// The engine's entry points for the page: plain C functions over one session
// object the page owns. The page pulls the picture and the console text after
// each call, so nothing here calls back into the page.
#include <emscripten/emscripten.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/web/web_keymap.h"
#include "host/web/web_session.h"
#include "host/web/web_watch.h"

namespace {

// performance.now(): milliseconds with fractions, never going back.
int64_t performanceNanoseconds() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

struct WebHost {
    explicit WebHost(const char* dataFolder) : session(performanceNanoseconds, dataFolder) {}
    WebHost(const char* dataFolder, const char* worldFile, const char* worldName)
        : session(performanceNanoseconds, dataFolder, worldFile, worldName) {}
    cellview::WebSession session;
    std::string stateText;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE WebHost* cellview_create(const char* dataFolder) { return new WebHost(dataFolder); }
// A run on the world file at `worldFile`, named `worldName` in a refusal.
EMSCRIPTEN_KEEPALIVE WebHost* cellview_create_on_world(const char* dataFolder, const char* worldFile,
                                                       const char* worldName) {
    return new WebHost(dataFolder, worldFile, worldName);
}
EMSCRIPTEN_KEEPALIVE void cellview_destroy(WebHost* host) { delete host; }

EMSCRIPTEN_KEEPALIVE int cellview_start(WebHost* host) { return host->session.start() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int cellview_run_frame(WebHost* host) { return host->session.runFrame() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int cellview_exit_status(WebHost* host) { return host->session.exitStatus(); }
EMSCRIPTEN_KEEPALIVE const char* cellview_console_text(WebHost* host) { return host->session.console().text().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* cellview_frame_line(WebHost* host) { return host->session.lastFrameLine().c_str(); }

EMSCRIPTEN_KEEPALIVE int cellview_key(WebHost* host, const char* code, int pressed) {
    return host->session.input().keyEvent(code, pressed != 0) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void cellview_focus_lost(WebHost* host) { host->session.input().focusLost(); }
// In 1/64 CSS pixel.
EMSCRIPTEN_KEEPALIVE void cellview_mouse_motion(WebHost* host, int movedX, int movedY, int shownWidth, int shownHeight) {
    host->session.input().mouseMotion(movedX, movedY, shownWidth, shownHeight);
}
EMSCRIPTEN_KEEPALIVE void cellview_mouse_buttons(WebHost* host, int buttons) {
    host->session.input().mouseButtons(static_cast<uint16_t>(buttons & 0x7));
}

// Gamepads by the page's index: buttons and axes as the input sampler names
// them (PadButton, PadAxis), axes in -32768 ... 32767.
EMSCRIPTEN_KEEPALIVE void cellview_pad_button(WebHost* host, int pad, int button, int down) {
    if (button >= 0 && button < static_cast<int>(cellview::kPadButtonCount))
        host->session.input().sampler().padButton(pad, static_cast<cellview::PadButton>(button), down != 0);
}
EMSCRIPTEN_KEEPALIVE void cellview_pad_axis(WebHost* host, int pad, int axis, int value) {
    if (axis >= 0 && axis < static_cast<int>(cellview::kPadAxisCount))
        host->session.input().sampler().padAxis(pad, static_cast<cellview::PadAxis>(axis), value);
}
EMSCRIPTEN_KEEPALIVE void cellview_pad_removed(WebHost* host, int pad) { host->session.input().sampler().padRemoved(pad); }
EMSCRIPTEN_KEEPALIVE void cellview_pad_settings(WebHost* host, int deadZonePerMille, int pointerSpeedPerMille) {
    host->session.input().sampler().setPadSettings(cellview::PadSettings{deadZonePerMille, pointerSpeedPerMille});
}

// The touch controls: the stick's axes, its buttons, and on the picture taps
// and two-finger turns in screen pixels (the turn's motion in 1/64 CSS pixel
// with the size the picture is shown at).
EMSCRIPTEN_KEEPALIVE void cellview_touch_stick(WebHost* host, int x, int y) {
    host->session.input().sampler().touchStick(x, y);
}
EMSCRIPTEN_KEEPALIVE void cellview_touch_button(WebHost* host, int button, int down) {
    if (button >= 0 && button < static_cast<int>(cellview::kPadButtonCount))
        host->session.input().sampler().touchButton(static_cast<cellview::PadButton>(button), down != 0);
}
EMSCRIPTEN_KEEPALIVE void cellview_touch_tap(WebHost* host, int x, int y) {
    host->session.input().sampler().touchTap(static_cast<int16_t>(x), static_cast<int16_t>(y));
}
EMSCRIPTEN_KEEPALIVE void cellview_touch_turn_start(WebHost* host, int x, int y) {
    host->session.input().sampler().touchTurnStarted(static_cast<int16_t>(x), static_cast<int16_t>(y));
}
EMSCRIPTEN_KEEPALIVE void cellview_touch_turn_move(WebHost* host, int dx, int dy, int shownWidth, int shownHeight) {
    host->session.input().sampler().touchTurnMoved(dx, dy, cellview::pictureUnits(shownWidth, shownHeight));
}
EMSCRIPTEN_KEEPALIVE void cellview_touch_turn_end(WebHost* host) { host->session.input().sampler().touchTurnEnded(); }
// The engine's state after the last frame, as one JSON line.
EMSCRIPTEN_KEEPALIVE const char* cellview_state_line(WebHost* host) {
    host->stateText = host->session.stateLine();
    return host->stateText.c_str();
}

// 320 x 200 x 4 bytes of canvas pixels, the screen as shown.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_screen_rgba(WebHost* host) { return host->session.display().rgba().data(); }
// 64000 palette indices: the last frame as presented, before the text over it.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_presented_frame(WebHost* host) {
    return host->session.display().presented().data();
}
// 64000 palette indices: the screen as shown, text included.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_shown_screen(WebHost* host) { return host->session.display().shown().data(); }
// 768 bytes: the colour table, 6-bit components.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_colours(WebHost* host) { return host->session.display().colours().data(); }
EMSCRIPTEN_KEEPALIVE uint32_t cellview_frames_presented(WebHost* host) { return host->session.display().framesPresented(); }

EMSCRIPTEN_KEEPALIVE const char* cellview_version() { return CELLVIEW_VERSION; }

// Watching the recording at `recordingFile`, with the viewer's controls.
EMSCRIPTEN_KEEPALIVE cellview::WebWatch* cellview_watch_create(const char* dataFolder, const char* recordingFile,
                                                               const char* worldFile, const char* worldName) {
    std::ifstream in(recordingFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return new cellview::WebWatch(text.str(), dataFolder, worldFile, worldName);
}
EMSCRIPTEN_KEEPALIVE void cellview_watch_destroy(cellview::WebWatch* watch) { delete watch; }
EMSCRIPTEN_KEEPALIVE int cellview_watch_running(cellview::WebWatch* watch) { return watch->running() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* cellview_watch_problem(cellview::WebWatch* watch) { return watch->problem().c_str(); }
EMSCRIPTEN_KEEPALIVE void cellview_watch_tick(cellview::WebWatch* watch, double realMs) { watch->tick(realMs); }
// A playback key by KeyboardEvent.code; 1 when it is one.
EMSCRIPTEN_KEEPALIVE int cellview_watch_key(cellview::WebWatch* watch, const char* code) {
    const auto usage = cellview::usageForKeyCode(code);
    return usage && watch->key(*usage) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void cellview_watch_seek(cellview::WebWatch* watch, double fraction) { watch->seekTo(fraction); }
EMSCRIPTEN_KEEPALIVE const char* cellview_watch_readout(cellview::WebWatch* watch) {
    static std::string text;
    text = watch->running() ? watch->clock().readout() : std::string();
    return text.c_str();
}
EMSCRIPTEN_KEEPALIVE double cellview_watch_fraction(cellview::WebWatch* watch) {
    const uint64_t frames = watch->running() ? watch->clock().frameCount() : 0;
    return frames > 1 ? static_cast<double>(watch->clock().frame()) / static_cast<double>(frames - 1) : 0.0;
}
EMSCRIPTEN_KEEPALIVE int cellview_watch_paused(cellview::WebWatch* watch) {
    return watch->running() && watch->clock().paused() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double cellview_watch_frame_shown(cellview::WebWatch* watch) {
    return static_cast<double>(watch->frameShown());
}
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_watch_screen_rgba(cellview::WebWatch* watch) {
    return watch->display().rgba().data();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_watch_presented_frame(cellview::WebWatch* watch) {
    return watch->display().presented().data();
}
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_watch_colours(cellview::WebWatch* watch) {
    return watch->display().colours().data();
}

}  // extern "C"
