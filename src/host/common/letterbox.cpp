// The picture's place in the window.
#include "host/common/letterbox.h"

#include <cstdint>

namespace cellview {

PictureRect letterboxRect(int windowWidth, int windowHeight, PixelShape shape) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const int64_t wide = shape == PixelShape::Tall ? 4 : 8;
    const int64_t high = shape == PixelShape::Tall ? 3 : 5;
    const int64_t w = windowWidth;
    const int64_t h = windowHeight;
    PictureRect rect;
    if (w * high <= h * wide) {
        // Narrower than the picture: full width, bars above and below.
        rect.width = windowWidth;
        rect.height = static_cast<int>(w * high / wide);
    } else {
        rect.height = windowHeight;
        rect.width = static_cast<int>(h * wide / high);
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

}  // namespace cellview
