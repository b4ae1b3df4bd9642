// Where the 320 x 200 picture goes in a window: as large as fits, in the 4:3
// shape a VGA monitor gives that mode, centred with black bars.
#pragma once

namespace cellview {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The mode's pixels are 1.2 times as tall as wide: 320 x 200 fills a 4:3
// screen. Sizes round down; an empty or negative window gives an empty rect.
PictureRect letterboxRect(int windowWidth, int windowHeight);

}  // namespace cellview
