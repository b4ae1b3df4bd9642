// Fitting one ramp to its colours, and storing it in the colour table.
#include "ramp_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "colour_match.h"
#include "common/png_io.h"
#include "ramp_palette.h"

namespace cellview {

namespace {

// Fits a ramp of 32 colours to weighted samples and moves ramps into and out of the colour table.
// Samples are gathered with add, and colours then solves for one top lightness, averages the
// chroma at each intensity and fills the gaps. Ramps are worked on in OKLab; storeRamp rounds them
// to 6-bit entries, and rampOfTable reads entries back as the colours they show. This constant
// keeps the fitted top lightness off zero.
constexpr double kDarkestTop = 0.05;  // a ramp must show something above black

bool onScreen(const Lab& colour) {
    double rgb[3];
    rgbFromLab(colour, rgb);
    // Rounding in the conversion can put a colour on the very edge a hair outside 0..1; the slack
    // still accepts it.
    constexpr double kSlack = 1e-9;
    return std::all_of(rgb, rgb + 3, [](double v) { return v >= -kSlack && v <= 1.0 + kSlack; });
}

}  // namespace

// Intensity 0 isn't black but one step up: a top of 0.8 gives 0.025 at 0, 0.4 at 15 and 0.8 at 31.
double rampLightness(double top, int intensity) { return top * (intensity + 1) / 32.0; }

// `intensity` must be in 0..31, as it indexes the sums directly.
void RampFit::add(const Lab& colour, double weight, int intensity) {
    const auto i = static_cast<size_t>(intensity);
    weight_[i] += weight;
    a_[i] += weight * colour.a;
    b_[i] += weight * colour.b;
    // Least squares for the top lightness T with colour lightness T (i + 1) / 32.
    const double step = (intensity + 1) / 32.0;
    // The best top is the quotient of these two sums. One colour of lightness 0.4 and weight 1 at
    // intensity 15 has step 0.5, so 0.2 / 0.25 = 0.8.
    topNumerator_ += weight * colour.L * step;
    topDenominator_ += weight * step * step;
    total_ += weight;
}

RampColours RampFit::colours() const {
    RampColours ramp{};
    // Without colours the top is 1, which gives a grey ramp up to white.
    const double top = topDenominator_ > 0.0 ? std::clamp(topNumerator_ / topDenominator_, kDarkestTop, 1.0) : 1.0;
    int lowest = -1;
    int previous = -1;
    for (int i = 0; i < 32; ++i) {
        const auto at = static_cast<size_t>(i);
        ramp[at].L = rampLightness(top, i);
        if (weight_[at] <= 0.0) continue;
        ramp[at].a = a_[at] / weight_[at];
        ramp[at].b = b_[at] / weight_[at];
        if (lowest < 0) lowest = i;
        // Between two intensities with colours, the chroma runs straight.
        for (int k = previous + 1; previous >= 0 && k < i; ++k) {
            // With colours at 4 and 8, intensity 5 gets t = 0.25, a quarter of the way.
            const double t = static_cast<double>(k - previous) / (i - previous);
            const auto p = static_cast<size_t>(previous);
            ramp[static_cast<size_t>(k)].a = ramp[p].a + t * (ramp[at].a - ramp[p].a);
            ramp[static_cast<size_t>(k)].b = ramp[p].b + t * (ramp[at].b - ramp[p].b);
        }
        previous = i;
    }
    // Both fills below index by `lowest` and `previous`, which are still -1 when no colour was
    // added.
    if (lowest < 0) return ramp;
    // Below the darkest colour the chroma fades with the lightness; above the
    // brightest it stays.
    for (int k = 0; k < lowest; ++k) {
        // The same share as the lightness has: with the lowest colour at 3, intensity 0 gets a
        // quarter of both, so the hue holds.
        const double t = static_cast<double>(k + 1) / (lowest + 1);
        ramp[static_cast<size_t>(k)].a = t * ramp[static_cast<size_t>(lowest)].a;
        ramp[static_cast<size_t>(k)].b = t * ramp[static_cast<size_t>(lowest)].b;
    }
    for (int k = previous + 1; k < 32; ++k) {
        ramp[static_cast<size_t>(k)].a = ramp[static_cast<size_t>(previous)].a;
        ramp[static_cast<size_t>(k)].b = ramp[static_cast<size_t>(previous)].b;
    }
    // Clipping comes last, so the gaps are filled from the fitted chroma and not from shortened
    // values.
    for (Lab& colour : ramp) colour = clipToScreen(colour);
    return ramp;
}

Lab clipToScreen(const Lab& colour) {
    Lab grey{std::clamp(colour.L, 0.0, 1.0), 0.0, 0.0};
    Lab full{grey.L, colour.a, colour.b};
    if (onScreen(full)) return full;
    // Halves the range between grey, which a screen can show, and the full chroma, which it can't.
    // `inside` only moves to shares found on screen, so the result is showable; 30 steps narrow it
    // to about a billionth.
    double inside = 0.0;
    double outside = 1.0;
    for (int step = 0; step < 30; ++step) {
        const double mid = (inside + outside) / 2;
        (onScreen({grey.L, colour.a * mid, colour.b * mid}) ? inside : outside) = mid;
    }
    return {grey.L, colour.a * inside, colour.b * inside};
}

// On a tie the lower intensity wins. `levels` below 32 keeps the search to the dark end, as the
// far sky needs.
int nearestIntensity(const RampColours& ramp, const Lab& colour, int levels, double& distance) {
    int best = 0;
    distance = std::numeric_limits<double>::max();
    for (int i = 0; i < levels; ++i) {
        const double d = squaredDistance(ramp[static_cast<size_t>(i)], colour);
        if (d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

RampColours rampOfTable(const PaletteComponents& table, int ramp) {
    RampColours colours{};
    for (size_t i = 0; i < 32; ++i) colours[i] = entryColour(table.data() + (static_cast<size_t>(ramp) * 32 + i) * 3);
    return colours;
}

Lab entryColour(const uint8_t* components) {
    // Widened by the one rule every picture of the program uses, which reads a whole table.
    std::array<uint8_t, 768> table{};
    // Only the first entry is filled and read; the zeros after it just complete the table.
    std::copy_n(components, 3, table.begin());
    const RgbPalette shown = widenColourTable(table.data());
    return labFromRgb(shown[0], shown[1], shown[2]);
}

void storeRamp(const RampColours& ramp, int rampNumber, PaletteComponents& table) {
    for (size_t i = 0; i < 32; ++i) {
        uint8_t* entry = table.data() + (static_cast<size_t>(rampNumber) * 32 + i) * 3;
        double rgb[3];
        rgbFromLab(ramp[i], rgb);
        for (int k = 0; k < 3; ++k)
            entry[k] = narrowComponent(static_cast<uint8_t>(std::lround(std::clamp(rgb[k], 0.0, 1.0) * 255.0)));
        // Going upwards, the entry below is already final, and i > 0 keeps the ramp before this
        // one out of it. If (10, 11, 9) follows (11, 11, 8) it is darker, and becomes (11, 11, 9).
        if (i > 0 && entryColour(entry).L < entryColour(entry - 3).L)
            for (int k = 0; k < 3; ++k) entry[k] = std::max(entry[k], entry[k - 3]);
    }
}

}  // namespace cellview
