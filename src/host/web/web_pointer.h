// Mouse motion from the page to the mouse driver: the hand moves in CSS
// pixels over a canvas shown at any size; the driver counts two units per
// screen pixel across and one down. Fractions of a unit are kept, so slow
// motion still arrives and the pointer keeps pace with the hand.
#pragma once

#include <cstdint>

namespace cellview {

struct MotionUnits {
    int32_t dx = 0;
    int32_t dy = 0;
};

class PointerMotion {
public:
    static constexpr double kDriverUnitsAcross = 640.0;  // 320 pixels, two units each
    static constexpr double kDriverUnitsDown = 200.0;

    // One motion event: CSS pixels moved, and the size the 320 x 200 picture
    // is shown at, in CSS pixels. Sizes of zero or less move nothing.
    void add(double movedX, double movedY, double shownWidth, double shownHeight);
    // The whole driver units gathered since the last take; the fractions stay.
    MotionUnits take();

private:
    // Motion is kept as units times the shown size, so whole CSS pixels add
    // up exactly; a new shown size rescales what is kept.
    void showAt(double width, double height);

    double scaledX_ = 0.0;
    double scaledY_ = 0.0;
    double width_ = 0.0;
    double height_ = 0.0;
};

}  // namespace cellview
