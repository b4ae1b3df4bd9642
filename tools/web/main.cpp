// The engine's entry points for the page: plain C functions over one session
// object the page owns. The page pulls the picture and the console text after
// each call, so nothing here calls back into the page.
#include <emscripten/emscripten.h>

#include "host/web/web_session.h"

namespace {

// performance.now(): milliseconds with fractions, never going back.
int64_t performanceNanoseconds() { return static_cast<int64_t>(emscripten_get_now() * 1e6); }

struct WebHost {
    explicit WebHost(const char* dataFolder) : session(performanceNanoseconds, dataFolder) {}
    WebHost(const char* dataFolder, const char* worldFile, const char* worldName)
        : session(performanceNanoseconds, dataFolder, worldFile, worldName) {}
    cellview::WebSession session;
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

}  // extern "C"
