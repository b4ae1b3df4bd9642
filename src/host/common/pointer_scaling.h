// Hand motion over the shown picture to mouse-driver units, so that the
// pointer keeps pace with the hand at any window size, letterbox and pixel
// density.
#pragma once

#include <cstdint>

namespace cellview {

struct DriverMotion {
    int32_t dx = 0;
    int32_t dy = 0;
};

// Relative motion arrives in window units, which on a high-density screen
// are larger than the drawable pixels the picture is measured in.
struct PointerGeometry {
    int pictureWidth = 0;  // the shown picture, in drawable pixels
    int pictureHeight = 0;
    int windowWidth = 0;  // the window, in the units motion is counted in
    int windowHeight = 0;
    int drawableWidth = 0;  // the window, in drawable pixels
    int drawableHeight = 0;
};

// Motion counted in the unit the picture's size is given in (a page's
// layout unit), so window and drawable pixels are the picture's own.
constexpr PointerGeometry pictureUnits(int width, int height) {
    return PointerGeometry{width, height, width, height, width, height};
}

// A hand motion across the whole shown picture is 640 driver units across
// (the driver counts two units per screen pixel) and 200 down, times the
// sensitivity. What does not make a whole unit is kept for the next motion,
// so a stream of small motions adds up to exactly what one large one gives.
class PointerScaler {
public:
    static constexpr int kSensitivityOne = 1000;  // per mille

    explicit PointerScaler(int sensitivityPerMille = kSensitivityOne) : sensitivity_(sensitivityPerMille) {}

    DriverMotion scale(int32_t handDx, int32_t handDy, const PointerGeometry& geometry);

private:
    struct Axis {
        // Pending fraction of a unit, in units of 1 / span: 0 <= remainder < span.
        int64_t remainder = 0;
        int64_t span = 0;
        int32_t step(int32_t hand, int64_t unitsPerHand, int64_t newSpan);
    };
    int sensitivity_;
    Axis x_;
    Axis y_;
};

}  // namespace cellview
