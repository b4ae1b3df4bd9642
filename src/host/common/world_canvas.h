// A small RGBA canvas with the few shapes the world picture is drawn from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cellview {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// `amount` 0 keeps the colour, 1 gives `to`.
Rgb mixed(Rgb from, Rgb to, double amount);

class Canvas {
public:
    Canvas(int width, int height, Rgb fill);
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* rgba() const { return pixels_.data(); }

    void put(int x, int y, Rgb c);
    void fillRect(int x, int y, int w, int h, Rgb c);
    // A line of `thickness` pixels between two points given in pixels.
    void line(double x0, double y0, double x1, double y1, double thickness, Rgb c);
    void disc(double cx, double cy, double radius, Rgb c);
    void triangle(const double xs[3], const double ys[3], Rgb c);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace cellview
