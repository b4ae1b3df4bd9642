// The SDL window.
#include "host/desktop/sdl_display.h"

#include <algorithm>

#include <SDL.h>

#include "host/common/frame_pixels.h"

namespace cellview {

namespace {

SDL_Renderer* makeRenderer(SDL_Window* window, bool vsync) {
    // SDL may wait for the retrace by its own default unless told.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, vsync ? "1" : "0");
    const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags)) return r;
    // Any renderer at all when none can wait for the retrace.
    return SDL_CreateRenderer(window, -1, 0);
}

void windowSizeFor(const DisplaySettings& s, int& width, int& height) {
    width = s.windowWidth > 0 ? s.windowWidth : SdlDisplay::kDefaultWidth;
    // As tall as the picture is at that width: the height of its letterbox
    // in a window of no height limit.
    height = s.windowHeight > 0 ? s.windowHeight : letterboxRect(width, 1 << 20, s.shape).height;
    // A window larger than the screen would put its picture partly out of
    // sight; it is held to the area windows may take (less panels and docks).
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        width = std::min(width, std::max(usable.w, SdlDisplay::kMinimumWidth));
        height = std::min(height, std::max(usable.h, SdlDisplay::kMinimumHeight));
    }
}

}  // namespace

std::unique_ptr<SdlDisplay> SdlDisplay::create(const DisplaySettings& settings, DisplayConnection& connection,
                                               std::string& error) {
    int width = 0;
    int height = 0;
    windowSizeFor(settings, width, height);
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int x = settings.placed ? settings.windowX : SDL_WINDOWPOS_CENTERED;
    const int y = settings.placed ? settings.windowY : SDL_WINDOWPOS_CENTERED;
    SDL_Window* window = SDL_CreateWindow("cellview", x, y, width, height, flags);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    connection.watch(window);
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    SDL_Renderer* renderer = makeRenderer(window, settings.vsync);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                        kScreenWidth, kScreenHeight)
                                    : nullptr;
    if (!texture) {
        error = std::string("cannot draw in a window: ") + SDL_GetError();
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(window, renderer, texture, settings, connection));
}

SdlDisplay::SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                       const DisplaySettings& settings, const DisplayConnection& connection)
    : window_(window),
      renderer_(renderer),
      texture_(texture),
      settings_(settings),
      connection_(connection),
      pixels_(kScreenBytes, 0xFF000000u) {
    windowSizeFor(settings, windowed_.width, windowed_.height);
    windowed_.placed = settings.placed;
    windowed_.x = settings.windowX;
    windowed_.y = settings.windowY;
}

SdlDisplay::~SdlDisplay() {
    // Taking a window down waits for the server to confirm it.
    if (connectionLost()) return;
    if (stage_) SDL_DestroyTexture(stage_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void SdlDisplay::modeChanged(uint8_t mode) {
    if (connectionLost()) return;
    if (mode == kModeGraphics) {
        // A mode set clears the screen.
        std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        shown_ = true;
        drawPicture();
    } else {
        SDL_HideWindow(window_);
        shown_ = false;
    }
}

void SdlDisplay::framePresented(const VideoMemory& screen, const ColourTable& colours) {
    presented_ = screen;
    presentedColours_ = colours;
    if (listener_) listener_(screen, colours);
}

void SdlDisplay::screenReady(const VideoMemory& screen, const ColourTable& colours) {
    screenToArgb(screen, argbColours(colours), pixels_);
    if (!held_) drawPicture();
}

PicturePlan SdlDisplay::currentPlan() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    return planPicture(settings_.scaling, settings_.shape, width, height);
}

// The intermediate picture of sharp scaling, made anew when its size changes;
// null when the renderer cannot draw into textures or not at that size (the
// picture then goes to the window in one smooth step).
SDL_Texture* SdlDisplay::stageFor(const PicturePlan& plan) {
    if (stageWidth_ == plan.stageWidth && stageHeight_ == plan.stageHeight) return stage_;
    if (stage_) SDL_DestroyTexture(stage_);
    stage_ = SDL_RenderTargetSupported(renderer_)
                 ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, plan.stageWidth,
                                     plan.stageHeight)
                 : nullptr;
    if (stage_) SDL_SetTextureScaleMode(stage_, SDL_ScaleModeLinear);
    // A failed size is not tried again every frame.
    stageWidth_ = plan.stageWidth;
    stageHeight_ = plan.stageHeight;
    return stage_;
}

void SdlDisplay::drawPicture() {
    if (connectionLost()) return;
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), kScreenWidth * static_cast<int>(sizeof(uint32_t)));
    const PicturePlan plan = currentPlan();
    SDL_Texture* source = texture_;
    SDL_Texture* stage = plan.stageWidth > 0 ? stageFor(plan) : nullptr;
    if (stage) {
        // Whole pixel repeats first, so only the last step blends.
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        SDL_SetRenderTarget(renderer_, stage);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = stage;
    } else {
        SDL_SetTextureScaleMode(texture_, plan.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect target{plan.target.x, plan.target.y, plan.target.width, plan.target.height};
    SDL_RenderCopy(renderer_, source, nullptr, &target);
    if (overlay_) overlay_(renderer_, plan.target);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::toggleFullscreen() {
    if (connectionLost()) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

double SdlDisplay::drawableScale() const {
    int drawable = 0;
    int window = 0;
    SDL_GetRendererOutputSize(renderer_, &drawable, nullptr);
    SDL_GetWindowSize(window_, &window, nullptr);
    return window > 0 ? static_cast<double>(drawable) / window : 1.0;
}

WindowPlace SdlDisplay::place() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!full && shown_) {
        SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        windowed_.placed = true;
    }
    WindowPlace now = windowed_;
    now.fullscreen = full;
    return now;
}

PointerGeometry SdlDisplay::pointerGeometry() const {
    PointerGeometry g;
    SDL_GetRendererOutputSize(renderer_, &g.drawableWidth, &g.drawableHeight);
    SDL_GetWindowSize(window_, &g.windowWidth, &g.windowHeight);
    const PicturePlan plan = planPicture(settings_.scaling, settings_.shape, g.drawableWidth, g.drawableHeight);
    g.pictureWidth = plan.target.width;
    g.pictureHeight = plan.target.height;
    return g;
}

}  // namespace cellview
