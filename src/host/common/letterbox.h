// Where the 320 x 200 picture goes in a window: as large as fits in the shape
// its pixels are shown in, centred with black bars.
#pragma once

namespace cellview {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A VGA monitor showed the mode's pixels 1.2 times as tall as wide, so that
// 320 x 200 filled a 4:3 screen; square pixels make the picture 16:10.
enum class PixelShape { Tall, Square };

// Sizes round down; an empty or negative window gives an empty rect.
PictureRect letterboxRect(int windowWidth, int windowHeight, PixelShape shape = PixelShape::Tall);

}  // namespace cellview
