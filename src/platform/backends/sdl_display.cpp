// The SDL window.
#include "platform/backends/sdl_display.h"

#include <algorithm>

#include <SDL.h>

#include "platform/backends/frame_pixels.h"

namespace cellview {

namespace {

// Keeps the screen as 320 x 200 ARGB pixels in memory and draws them, letterboxed, into an SDL
// window. create() makes the window, renderer and texture in that order, each needing the one
// before, and hands all three to one object that destroys them in reverse. A new screen is
// converted into pixels_ and drawn by drawPicture(); entering the graphics mode takes the same
// path with a black picture.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

SDL_Renderer* makeRenderer(SDL_Window* window) {
    // Any renderer that can wait for the retrace; a plain one if none can.
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC)) return r;
    return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::create(std::string& error) {
    // Blocky pixels, as the monitor showed them, rather than a blur.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Window* window = SDL_CreateWindow("cellview", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                                          kDefaultHeight,
                                          SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = makeRenderer(window);
    // No renderer means no texture, so the one test below catches both failures.
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                        kScreenWidth, kScreenHeight)
                                    : nullptr;
    if (!texture) {
        // Read before the clean-up, whose SDL calls may replace the message.
        error = std::string("cannot draw in a window: ") + SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, renderer, texture));
}

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
    : window_(window), renderer_(renderer), texture_(texture), pixels_(kVideoBytes, 0xFF000000u) {}

SdlDisplay::~SdlDisplay() {
    // Destroying a renderer frees its textures too, so the texture goes first, while its handle is
    // still valid.
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void SdlDisplay::modeChanged(uint8_t mode) {
    if (mode == kModeGraphics) {
        // A mode set clears the screen.
        std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        // SdlInput asks for this when the window gains focus, to decide whether to capture the
        // mouse.
        shown_ = true;
        drawPicture();
    } else {
        SDL_HideWindow(window_);
        shown_ = false;
    }
}

void SdlDisplay::screenReady(const VideoMemory& screen, const ColourTable& colours) {
    screenToArgb(screen, argbColours(colours), pixels_);
    drawPicture();
}

void SdlDisplay::drawPicture() {
    // The last argument is the length of a row in bytes: 320 x 4 = 1280.
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * static_cast<int>(sizeof(uint32_t)));
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int width = 0;
    int height = 0;
    // Drawing pixels, not window coordinates: the two differ on a high-density screen, and the
    // target rectangle needs the former.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const PictureRect place = letterboxRect(width, height);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::toggleFullscreen() {
    // The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this test sees it as
    // well.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

uint32_t SdlDisplay::windowId() const { return SDL_GetWindowID(window_); }

PictureRect SdlDisplay::pictureInWindow() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return letterboxRect(width, height);
}

}  // namespace cellview
