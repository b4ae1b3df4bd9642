// F12 screenshots: the presented frame as a PNG under a fresh name.
#pragma once

#include "host/common/screenshot_names.h"
#include "platform/video.h"

namespace cellview {

// Writes the 320 x 200 frame as 8-bit RGB into the next free
// cellview-NNNN.png and names it on standard error; a failure is named there
// too, ends nothing, and returns false.
bool saveScreenshot(ScreenshotNamer& namer, const VideoMemory& screen, const ColourTable& colours);

}  // namespace cellview
