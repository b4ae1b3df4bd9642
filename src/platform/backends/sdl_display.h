// The desktop window the 320 x 200 screen is shown in, over SDL: resizable,
// letterboxed to the mode's 4:3 shape, vsynced, with desktop fullscreen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/letterbox.h"
#include "platform/video.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace cellview {

class SdlDisplay final : public DisplayBackend {
public:
    static constexpr int kDefaultWidth = 960;
    static constexpr int kDefaultHeight = 720;

    // The window is made hidden; null with `error` set when it cannot be.
    // SDL's video subsystem must be up.
    static std::unique_ptr<SdlDisplay> create(std::string& error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // Shown in the graphics mode, hidden in text mode.
    void modeChanged(uint8_t mode) override;
    void screenReady(const VideoMemory& screen, const ColourTable& colours) override;

    void toggleFullscreen();
    bool shown() const { return shown_; }
    uint32_t windowId() const;
    // The picture's place in window coordinates, which mouse motion uses
    // (they differ from drawing pixels on high-density screens).
    PictureRect pictureInWindow() const;

private:
    SdlDisplay(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);
    void drawPicture();

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_;
    std::vector<uint32_t> pixels_;
    bool shown_ = false;
};

}  // namespace cellview
