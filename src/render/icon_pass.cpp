// The icon blitter (to be written).
#include "render/icon_pass.h"

namespace cellview {

void drawIcon(PassContext&, const IconBlit&, int16_t, int16_t, int16_t&) {}

}  // namespace cellview
