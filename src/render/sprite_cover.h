// Drawing the frame's sprites nearest first over a coverage mask: every pixel
// is written once, by the sprite the farthest-first order would have left on
// top, and pixels hidden behind nearer sprites cost nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "render/render_context.h"
#include "render/sprite_pass.h"

namespace cellview {

// Draws the sorted list as drawSprites would and returns the same pick. Only
// when every record in front of the viewer names the same page (then the
// order of the page fetches cannot matter); returns nothing, drawing
// nothing, otherwise.
std::optional<int16_t> drawSpritesNearestFirst(PassContext& ctx, const SpriteList& list);

}  // namespace cellview
