// The sprite renderer (to be written).
#include "render/sprite_pass.h"

namespace cellview {

void addSprite(SpriteList&, int16_t, int16_t, int32_t, int32_t, int16_t, int16_t, const SpriteRequest&) {}
void sortSprites(SpriteList&) {}
void drawSprites(PassContext&, SpriteList&, int16_t&) {}
void drawSprite(PassContext&, const SpriteRecord&, int16_t&) {}

}  // namespace cellview
