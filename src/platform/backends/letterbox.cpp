// The picture's place in the window.
#include "platform/backends/letterbox.h"

#include <cstdint>

namespace cellview {

namespace {

constexpr int64_t kShapeWide = 4;
constexpr int64_t kShapeHigh = 3;

}  // namespace

PictureRect letterboxRect(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const int64_t w = windowWidth;
    const int64_t h = windowHeight;
    PictureRect rect;
    if (w * kShapeHigh <= h * kShapeWide) {
        // Narrower than 4:3: full width, bars above and below.
        rect.width = windowWidth;
        rect.height = static_cast<int>(w * kShapeHigh / kShapeWide);
    } else {
        rect.height = windowHeight;
        rect.width = static_cast<int>(h * kShapeWide / kShapeHigh);
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

}  // namespace cellview
