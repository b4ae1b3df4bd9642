// Drawing the world picture's shapes: every shape is a test per pixel of
// its bounding box, which is plenty for a picture of a few hundred pixels.
#include "host/common/world_canvas.h"

#include <algorithm>
#include <cmath>

namespace cellview {

// Paints shapes into a buffer of four bytes a pixel, row by row from the top. line() and
// triangle() test the centre of each pixel in a bounding box and pass the hits to put(), which
// drops what lies outside the canvas, so shapes may cross its edges. mixed() blends channel by
// channel and rounds: 10 to 20 at 0.25 gives 13. Its amount must stay within 0 to 1, or a channel
// may leave the range of a byte.
Rgb mixed(Rgb from, Rgb to, double amount) {
    const auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * amount)); };
    return Rgb{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    // Also makes the canvas opaque: the new buffer is all zero, alpha included, and put() sets
    // alpha to 255.
    fillRect(0, 0, width, height, fill);
}

void Canvas::put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // On a canvas 100 wide, pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) put(i, j, c);
}

void Canvas::line(double x0, double y0, double x1, double y1, double thickness, Rgb c) {
    const double half = thickness / 2;
    // The box is widened by half the thickness: x from 10 to 20 at thickness 3 covers columns 8 to
    // 22.
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half));
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            // The distance from the pixel's centre to the segment.
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // The place of the nearest point on the segment, 0 at its start and 1 at its end. The
            // clamp gives the line round ends; a segment of no length takes 0 instead of dividing
            // by zero, which is what disc() relies on.
            const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            if (std::hypot(px - t * dx, py - t * dy) <= half) put(x, y, c);
        }
}

void Canvas::disc(double cx, double cy, double radius, Rgb c) { line(cx, cy, cx, cy, 2 * radius, c); }

void Canvas::triangle(const double xs[3], const double ys[3], Rgb c) {
    const int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 3)));
    const int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 3)));
    const int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 3)));
    const int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 3)));
    // A cross product: its sign tells on which side of the edge from a to b the point lies, and
    // zero means on the edge.
    const auto side = [&](int a, int b, double px, double py) {
        return (xs[b] - xs[a]) * (py - ys[a]) - (ys[b] - ys[a]) * (px - xs[a]);
    };
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double s0 = side(0, 1, px, py), s1 = side(1, 2, px, py), s2 = side(2, 0, px, py);
            // Both signs are accepted, so the corners may be given in either turning direction. A
            // centre exactly on an edge counts as inside.
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) put(x, y, c);
        }
}

}  // namespace cellview
