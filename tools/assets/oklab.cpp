// sRGB to OKLab and back with the published OKLab matrices.
#include "oklab.h"

#include <array>
#include <cmath>

namespace cellview {

namespace {

// Converts colours between encoded sRGB and OKLab and measures how far apart two of them lie.
// labFromRgb goes from 8-bit components through a table of linear values, a matrix, cube roots and
// a second matrix; rgbFromLab undoes these steps in reverse. The two distance functions share one
// sum of squares.
double linearFromEncoded(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

double encodedFromLinear(double v) {
    return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// Paintings hold 8-bit components, so the linear values are worked out once.
const std::array<double, 256>& linearTable() {
    // Filled on the first call and kept for the rest of the run; the language makes this
    // initialisation happen once even with several threads.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = linearFromEncoded(static_cast<double>(i) / 255.0);
        return t;
    }();
    return table;
}

}  // namespace

Lab labFromRgb(uint8_t red, uint8_t green, uint8_t blue) {
    const auto& lin = linearTable();
    const double r = lin[red];
    const double g = lin[green];
    const double b = lin[blue];
    // The weights in each of these three rows add up to 1, so a grey gives l = m = s, and a and b
    // come out almost 0; white gives L close to 1.
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

void rgbFromLab(const Lab& lab, double rgb[3]) {
    const double l = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    const double l3 = l * l * l;
    const double m3 = m * m * m;
    const double s3 = s * s * s;
    const double linear[3] = {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
                              -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
                              -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
    for (int k = 0; k < 3; ++k)
        rgb[k] = linear[k] < 0.0 ? -encodedFromLinear(-linear[k]) : encodedFromLinear(linear[k]);
}

double squaredDistance(const Lab& x, const Lab& y) {
    const double dL = x.L - y.L;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// Black to white comes to about 100. For picking the nearest colour the squared form gives the
// same order without the root.
double deltaE(const Lab& x, const Lab& y) { return 100.0 * std::sqrt(squaredDistance(x, y)); }

}  // namespace cellview
