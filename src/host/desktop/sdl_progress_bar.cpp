// Drawing the progress bar with plain rectangles: a 3 x 5 font for the few
// characters a readout has, so the bar needs no font files.
#include "host/desktop/sdl_progress_bar.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <SDL.h>

namespace cellview {

namespace {

// Five rows of three bits, the top row first and the left column highest.
struct Glyph {
    char c;
    std::array<uint8_t, 5> rows;
};
constexpr std::array<Glyph, 15> kGlyphs{{
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}},
    {'/', {1, 1, 2, 4, 4}}, {'x', {0, 5, 2, 5, 0}}, {' ', {0, 0, 0, 0, 0}},
}};

const Glyph* glyphFor(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

void fill(SDL_Renderer* r, int x, int y, int w, int h) {
    const SDL_Rect rect{x, y, w, h};
    SDL_RenderFillRect(r, &rect);
}

// Returns the x after the text.
int drawText(SDL_Renderer* r, const std::string& text, int x, int y, int unit) {
    for (char c : text) {
        if (const Glyph* g = glyphFor(c)) {
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (g->rows[row] & (4 >> col)) fill(r, x + col * unit, y + row * unit, unit, unit);
        }
        x += 4 * unit;
    }
    return x;
}

// Two bars while paused, a triangle while playing, five units tall.
int drawMark(SDL_Renderer* r, bool paused, int x, int y, int unit) {
    if (paused) {
        fill(r, x, y, unit, 5 * unit);
        fill(r, x + 2 * unit, y, unit, 5 * unit);
    } else {
        for (int col = 0; col < 3; ++col) fill(r, x + col * unit, y + col * unit, unit, (5 - 2 * col) * unit);
    }
    return x + 5 * unit;
}

}  // namespace

void SdlProgressBar::setStatus(std::string readout, double fraction, bool paused) {
    readout_ = std::move(readout);
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    paused_ = paused;
}

bool SdlProgressBar::visible() const { return paused_ || Clock::now() - lastActivity_ < kShownAfterActivity; }

void SdlProgressBar::draw(SDL_Renderer* renderer, const PictureRect& picture) {
    drawn_ = visible() && picture.width > 0;
    if (!drawn_) return;
    // A screen pixel of the picture, at least one drawable pixel.
    const int unit = std::max(1, picture.height / 200);
    bar_ = PictureRect{picture.x, picture.y + picture.height - 9 * unit, picture.width, 9 * unit};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 176);
    fill(renderer, bar_.x, bar_.y, bar_.width, bar_.height);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    const int textY = bar_.y + 2 * unit;
    int x = drawMark(renderer, paused_, bar_.x + 3 * unit, textY, unit);
    x = drawText(renderer, readout_, x + 2 * unit, textY, unit);
    track_ = PictureRect{x + 3 * unit, bar_.y + 3 * unit, bar_.x + bar_.width - 4 * unit - (x + 3 * unit), 3 * unit};
    if (track_.width <= 0) return;
    SDL_SetRenderDrawColor(renderer, 110, 110, 110, 255);
    fill(renderer, track_.x, track_.y, track_.width, track_.height);
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    fill(renderer, track_.x, track_.y, static_cast<int>(track_.width * fraction_), track_.height);
}

std::optional<double> SdlProgressBar::fractionAt(int x, int y) const {
    if (!drawn_ || track_.width <= 0 || y < bar_.y || y >= bar_.y + bar_.height) return std::nullopt;
    if (x < track_.x || x > track_.x + track_.width) return std::nullopt;
    return static_cast<double>(x - track_.x) / track_.width;
}

}  // namespace cellview
