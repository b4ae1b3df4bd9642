// The desktop window the 320 x 200 screen is shown in, over SDL: resizable,
// letterboxed in the shape chosen, scaled sharp, integer or smooth, drawn at
// the display's real pixel density, vsynced unless told not to, with desktop
// fullscreen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/common/picture_plan.h"
#include "host/common/pointer_scaling.h"
#include "host/desktop/display_connection.h"
#include "platform/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace cellview {

struct DisplaySettings {
    ScalingMode scaling = ScalingMode::Sharp;
    PixelShape shape = PixelShape::Tall;
    bool vsync = true;
    bool fullscreen = false;
    // The window's first size in window units; 0: 960 wide, as tall as the
    // shape makes it.
    int windowWidth = 0;
    int windowHeight = 0;
    // Its first place on the desktop; unplaced, it is centred.
    bool placed = false;
    int windowX = 0;
    int windowY = 0;
};

// Where the window is and how large, as a settings file keeps it: the size
// and place are the window's own, not the fullscreen ones.
struct WindowPlace {
    bool fullscreen = false;
    int width = 0;
    int height = 0;
    bool placed = false;  // x and y known: not before the window was first shown windowed
    int x = 0;
    int y = 0;
    bool operator==(const WindowPlace&) const = default;
};

class SdlDisplay final : public DisplayBackend {
public:
    static constexpr int kDefaultWidth = 960;
    static constexpr int kMinimumWidth = 320;
    static constexpr int kMinimumHeight = 200;

    // The window is made hidden; null with `error` set when it cannot be.
    // SDL's video subsystem must be up. `connection` is watched from then on
    // and outlives the display.
    static std::unique_ptr<SdlDisplay> create(const DisplaySettings& settings, DisplayConnection& connection,
                                              std::string& error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Shown in the graphics mode, hidden in text mode.
    void modeChanged(uint8_t mode) override;
    void framePresented(const VideoMemory& screen, const ColourTable& colours) override;
    void screenReady(const VideoMemory& screen, const ColourTable& colours) override;

    using FrameListener = std::function<void(const VideoMemory&, const ColourTable&)>;
    // Called with every presented frame, before the frame-rate text.
    void onFramePresented(FrameListener listener) { listener_ = std::move(listener); }
    // The last frame presented, without the text written over it.
    const VideoMemory& lastPresented() const { return presented_; }
    const ColourTable& lastColours() const { return presentedColours_; }

    // Drawn over the window after the picture, in the window's drawable
    // pixels, given where the picture lies: never part of the screen the
    // engine wrote, so of no frame, screenshot or output file.
    using Overlay = std::function<void(SDL_Renderer*, const PictureRect& picture)>;
    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // While held, frames only update the picture and refresh() shows it: a
    // player that runs many frames to reach one shows that one alone.
    void holdPresentation(bool held) { held_ = held; }
    void refresh() { drawPicture(); }
    // The window's drawable pixels per window unit, across.
    double drawableScale() const;

    void toggleFullscreen();
    // The window as it is now; while fullscreen, its size and place from
    // before.
    WindowPlace place();
    bool shown() const { return shown_; }
    // The window system has gone: nothing is drawn or asked of it any more.
    bool connectionLost() const { return connection_.lost(); }
    // What relative mouse motion is measured against just now.
    PointerGeometry pointerGeometry() const;

private:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, const DisplaySettings& settings,
               const DisplayConnection& connection);
    PicturePlan currentPlan() const;
    SDL_Texture* stageFor(const PicturePlan& plan);
    void drawPicture();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    SDL_Texture* stage_ = nullptr;
    int stageWidth_ = 0;
    int stageHeight_ = 0;
    DisplaySettings settings_;
    const DisplayConnection& connection_;
    std::vector<uint32_t> pixels_;
    VideoMemory presented_{};
    ColourTable presentedColours_{};
    FrameListener listener_;
    Overlay overlay_;
    bool held_ = false;
    bool shown_ = false;
    WindowPlace windowed_{};
};

}  // namespace cellview
