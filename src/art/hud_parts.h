// The pieces of page 4, drawn by their own files.
#pragma once

#include "render/frame_buffers.h"

namespace cellview::art {

// The 64 x 64 compass dial at the page's top left corner.
void drawCompassDial(TexturePage& page);

}  // namespace cellview::art
