// Hand motion over the scaled picture to mouse-driver units, so that the
// pointer keeps pace with the hand at any window size.
#pragma once

#include <cstdint>

namespace cellview {

struct DriverMotion {
    int32_t dx = 0;
    int32_t dy = 0;
};

// One window pixel of motion across a picture W pixels wide moves the
// pointer 320 / W screen pixels, which is 640 / W driver units (the driver
// counts two units per pixel across); down, one window pixel is 200 / H
// units. What does not make a whole unit is kept for the next motion.
class PointerScaler {
public:
    DriverMotion scale(int32_t handDx, int32_t handDy, int pictureWidth, int pictureHeight);

private:
    struct Axis {
        // Remainder in units of 1 / span: always 0 <= remainder < span.
        int64_t remainder = 0;
        int64_t span = 0;
        int32_t step(int32_t hand, int64_t unitsAcross, int64_t newSpan);
    };
    Axis x_;
    Axis y_;
};

}  // namespace cellview
