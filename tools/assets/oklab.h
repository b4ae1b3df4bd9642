// Colours in OKLab, the perceptual space in which import matches colours,
// builds ramps and measures how far a shown colour is from a painted one.
#pragma once

#include <cstdint>

namespace cellview {

struct Lab {
    double L = 0.0;  // lightness, 0 black .. 1 white
    double a = 0.0;  // green .. red
    double b = 0.0;  // blue .. yellow
};

// An 8-bit sRGB colour.
Lab labFromRgb(uint8_t red, uint8_t green, uint8_t blue);

// The sRGB components (0..1 each, unclamped) of a Lab colour; outside 0..1
// when the colour lies outside what a screen shows.
void rgbFromLab(const Lab& lab, double rgb[3]);

double squaredDistance(const Lab& x, const Lab& y);

// The colour difference as import reports it: the OKLab distance times 100,
// so that black to white is 100 and differences of about 1 or 2 are the
// smallest one sees side by side.
double deltaE(const Lab& x, const Lab& y);

}  // namespace cellview
