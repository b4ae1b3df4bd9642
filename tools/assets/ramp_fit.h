// One ramp of the palette maker: fitting its 32 colours to the colours
// assigned to its intensities, and turning them into colour table entries.
#pragma once

#include <array>
#include <cstdint>

#include "oklab.h"
#include "palette_text.h"

namespace cellview {

using RampColours = std::array<Lab, 32>;

// Sums of the colours assigned to each intensity of one ramp.
class RampFit {
public:
    void add(const Lab& colour, double weight, int intensity);
    double weight() const { return total_; }
    // Lightness evenly spaced up to the brightest colour that fits the
    // assigned colours best; at each intensity the mean hue and chroma of its
    // colours, filled in between and fading to grey towards black where no
    // colour was assigned; everything kept to colours a screen shows.
    RampColours colours() const;

private:
    std::array<double, 32> weight_{};
    std::array<double, 32> a_{};
    std::array<double, 32> b_{};
    double topNumerator_ = 0.0;
    double topDenominator_ = 0.0;
    double total_ = 0.0;
};

// The same hue and lightness with as much of the chroma as a screen shows.
Lab clipToScreen(const Lab& colour);

// The nearest of the first `levels` colours of a ramp, with its squared distance.
int nearestIntensity(const RampColours& ramp, const Lab& colour, int levels, double& distance);

// The ramp's colours of a colour table (6-bit components).
RampColours rampOfTable(const PaletteComponents& table, int ramp);

// Writes the ramp as 6-bit components into `table`; where rounding to the
// table's steps would make a colour darker than the one below it, it takes
// the larger of each component of the two, so lightness never falls.
void storeRamp(const RampColours& ramp, int rampNumber, PaletteComponents& table);

// The colour a colour table entry (three 6-bit components) shows on screen.
Lab entryColour(const uint8_t* components);

}  // namespace cellview
