// Procedural pictures in the manner of real textures: 1/f noise over
// lightness, colours that vary from element to element (brick to brick,
// leaf to leaf), shadows in the gaps, fine grain on top. All pages tile.
// Also the set as files, and a PNG writer of its own.
#include "support/test_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <png.h>

#include "platform/files/os_files.h"

namespace cellview::testing {

namespace {

// Computes square texture pages pixel by pixel and saves them as PNG files. Randomness comes from
// a hash of position and seed, with no stored state, so each run paints the same pages. The hash
// feeds smooth noise, the noise is summed into octaves, and the painters turn the sum into colours
// held as doubles, rounded to bytes only when a pixel is stored. Tiling rests on wrapped
// coordinates and on cell sizes that divide the page side of 128. The folder writer runs the
// painters and passes their buffers to one libpng routine, which throws when a file cannot be
// written.
constexpr int kSide = 128;
constexpr double kPi = 3.14159265358979323846;

// Scrambles 32 bits by shifts and multiplications, relying on unsigned overflow wrapping. Zero
// maps to zero.
uint32_t mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// 0 <= value < 1 for a lattice point.
double lattice(int x, int y, uint32_t seed) {
    // y is hashed with the seed before x is mixed in, so (x, y) and (y, x) give unrelated values.
    // Dividing by 2^32 keeps the largest hash, 4294967295, just below 1. Nothing repeats here: a
    // caller that needs tiling wraps the coordinates first.
    return mix(static_cast<uint32_t>(x) * 0x9e3779b1U ^ mix(static_cast<uint32_t>(y) + seed * 0x85ebca6bU)) /
           4294967296.0;
}

// C++ remainders take the sign of the dividend, so the period is added and the remainder taken
// again: wrap(-3, 128) goes through -3 and 125 to 125.
int wrap(int v, int period) { return ((v % period) + period) % period; }

// Smooth value noise on cells of cw x ch pixels that repeats every 128 pixels.
double noise(double x, double y, int cw, int ch, uint32_t seed) {
    // Cell sides must lie in 1..128 and divide 128. A larger cell would make nx or ny zero, and
    // wrap would then divide by zero.
    const int nx = kSide / cw, ny = kSide / ch;
    const double fx = x / cw, fy = y / ch;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    // Eases the blend so that its slope is zero at the cell borders; plain linear weights would
    // leave visible creases there.
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    // Wrapping the lattice index closes the seam. With 16-pixel cells nx is 8, so pixel 120 lies
    // halfway between points 7 and 8, and point 8 is read as point 0, the one pixel 0 starts from.
    const auto at = [&](int i, int j) { return lattice(wrap(i, nx), wrap(j, ny), seed); };
    const double top = at(x0, y0) + sx * (at(x0 + 1, y0) - at(x0, y0));
    const double bottom = at(x0, y0 + 1) + sx * (at(x0 + 1, y0 + 1) - at(x0, y0 + 1));
    return top + sy * (bottom - top);
}

// Octaves from cells of cw x ch down to 1 pixel along the shorter side, each
// of half the weight: the 1/f spectrum of natural surfaces. About 0..1.
double fractal(double x, double y, int cw, int ch, uint32_t seed) {
    double sum = 0.0, weight = 1.0, total = 0.0;
    // Cells of 8 x 64 give four octaves, 8 x 64, 4 x 32, 2 x 16 and 1 x 8, whose weights add up to
    // 1.875. Each octave gets its own seed, so that the layers do not repeat one another's lattice
    // values.
    for (int k = 0; cw >= 1 && ch >= 1; ++k, cw /= 2, ch /= 2, weight *= 0.5) {
        sum += weight * noise(x, y, cw, ch, seed + static_cast<uint32_t>(k) * 101U);
        total += weight;
    }
    // Dividing by the weights used keeps the range the same however many octaves ran. At least one
    // must run, so both cell sides have to be 1 or more.
    return sum / total;
}

// Ranges from -0.5 to just under 0.5, so adding it to a brightness factor roughens the surface
// without shifting its average. The changed seed keeps it apart from a lattice call with the same
// number.
double grain(int x, int y, uint32_t seed) { return lattice(x, y, seed ^ 0x5bd1e995U) - 0.5; }

struct Rgb {
    double r, g, b;
};

Rgb scale(Rgb c, double f) { return {c.r * f, c.g * f, c.b * f}; }
Rgb blend(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// Clamps before narrowing, since a bright 260 would otherwise wrap round to 4. The limits are long
// because lround returns long and clamp needs a single type.
uint8_t byteOf(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void put(std::vector<uint8_t>& rgb, int x, int y, Rgb c) {
    // Wrapping lets a shape that crosses an edge continue on the opposite side: x = -3 lands in
    // column 125.
    const size_t at = static_cast<size_t>(wrap(y, kSide) * kSide + wrap(x, kSide)) * 3;
    rgb[at] = byteOf(c.r);
    rgb[at + 1] = byteOf(c.g);
    rgb[at + 2] = byteOf(c.b);
}

double smoothstep(double a, double b, double v) {
    const double t = std::clamp((v - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Running bond: courses 16 high, bricks 32 long, mortar 2 wide.
struct BrickCell {
    int course;
    int brick;
    bool mortar;
    int belowEdge;  // rows below the brick's bottom edge, in the mortar
};

// Expects x and y in 0..127; callers that look beyond the page wrap first. Odd courses are shifted
// by half a brick, so at y = 20 pixel 120 becomes 136 and its brick 4 wraps to 0, the brick that
// pixel 0 also belongs to. Both halves of a brick cut by the page edge therefore get the same
// colour. Eight courses, an even number, keep the bond going from bottom to top.
BrickCell brickAt(int x, int y) {
    const int course = y / 16;
    const int shifted = x + (course % 2) * 16;
    const int brick = wrap(shifted / 32, 4);
    const bool mortar = y % 16 < 2 || shifted % 32 < 2;
    return {course, brick, mortar, y % 16};
}

}  // namespace

std::vector<uint8_t> brickPicture() {
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const BrickCell cell = brickAt(x, y);
            const double grime = 0.82 + 0.3 * fractal(x, y, 64, 64, 9);
            Rgb c;
            if (cell.mortar) {
                c = scale({168, 158, 142}, 0.7 + 0.4 * fractal(x, y, 8, 8, 3));
                if (cell.belowEdge < 2 && y % 16 < 2) c = scale(c, 0.72);  // the brick above shades it
            } else {
                // Bricks run from 0 to 3 within a course, so the number is unique to each brick.
                // Below, it serves as the lattice x and the y argument picks an independent draw,
                // which keeps a brick's colour constant over its pixels.
                const uint32_t id = static_cast<uint32_t>(cell.course * 8 + cell.brick);
                const double h1 = lattice(static_cast<int>(id), 1, 17), h2 = lattice(static_cast<int>(id), 2, 17);
                c = {142 + 50 * h1, 52 + 30 * h2 + 18 * h1, 36 + 22 * h2};
                if (lattice(static_cast<int>(id), 3, 17) < 0.15) c = scale(c, 0.62);       // burnt
                if (lattice(static_cast<int>(id), 4, 17) > 0.9) c = blend(c, {205, 130, 80}, 0.5);  // pale
                c = scale(c, 0.78 + 0.42 * fractal(x, y, 16, 16, 5) + 0.14 * grain(x, y, 7));
                if (lattice(x, y, 23) < 0.02) c = scale(c, 0.55);  // pits
            }
            put(rgb, x, y, scale(c, grime));
        }
    }
    return rgb;
}

std::vector<uint8_t> brickHeights() {
    // Mortar low, bricks high with bevelled edges a few pixels wide, and
    // steps of a few dozen levels: steeper slopes light a wall edge white.
    std::vector<uint8_t> grey(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int toMortar = 99;
            // Searches outwards in the four axis directions and stops at the first distance that
            // meets mortar; 0 means the pixel is mortar itself. A value still at 99 means none
            // within 3 pixels and counts as full height.
            for (int d = 0; d <= 3 && toMortar == 99; ++d)
                for (auto [dx, dy] : {std::pair{d, 0}, {-d, 0}, {0, d}, {0, -d}})
                    if (brickAt(wrap(x + dx, kSide), wrap(y + dy, kSide)).mortar) toMortar = d;
            const double rise = std::min(toMortar, 3) / 3.0;
            // Mortar comes out at about 40 to 44 and the brick tops at about 95 to 115, with
            // thirds of the rise in between. The 16 x 16 noise with seed 5 is the one brickPicture
            // shades its bricks with, so lighter patches also stand higher.
            grey[static_cast<size_t>(y * kSide + x)] =
                byteOf(40 + rise * (55 + 16 * fractal(x, y, 16, 16, 5)) + 4 * fractal(x, y, 4, 4, 3));
        }
    return grey;
}

std::vector<uint8_t> woodPicture() {
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int plank = x / 32;
            const double tint = lattice(plank, 0, 41);
            // Rings seen from the side: bands along the planks, bent by knots and slow noise.
            const double bend = 6.0 * fractal(x, y, 8, 64, 43);
            // Places one knot per plank from its tint: a tint of 0.5 puts it at column 16, row 60.
            // The distance is not wrapped, so the centre stays within columns 10 to 22 and rows 30
            // to 90, where the knot has faded almost to nothing before the page's top or bottom
            // edge.
            const double dx = (x % 32) - 10 - 12 * tint, dy = y - 30 - 60 * tint;
            const double knot = std::exp(-(dx * dx + dy * dy / 6) / 30);
            // A ring spans 5.5 pixels and the count restarts with each plank. The knot adds up to
            // three full turns of phase at its centre, which bends the rings round it.
            const double ring = 0.5 + 0.5 * std::sin(2 * kPi * ((x % 32) / 5.5 + bend + 3 * knot));
            Rgb c = blend({98, 58, 30}, {188, 130, 74}, 0.25 + 0.55 * ring * (0.7 + 0.3 * fractal(x, y, 2, 32, 47)));
            c = blend(c, {150, 118, 70}, 0.3 * tint);
            c = scale(c, 0.85 + 0.25 * fractal(x, y, 32, 32, 49) + 0.08 * grain(x, y, 51) - 0.35 * knot);
            if (x % 32 == 0 || x % 32 == 31) c = scale(c, 0.45);  // the joint between planks
            const bool band = (y >= 14 && y < 24) || (y >= 104 && y < 114);
            // The bands replace the wood colour, so they must come after the joint darkening; the
            // planks' joints would otherwise show through the iron.
            if (band) {
                c = scale({66, 66, 72}, 0.75 + 0.35 * fractal(x, y, 8, 8, 53) + 0.1 * grain(x, y, 55));
                if ((y == 18 || y == 108) && x % 16 == 8) c = {150, 150, 158};  // rivets
            }
            put(rgb, x, y, c);
        }
    }
    return rgb;
}

std::vector<uint8_t> foliagePicture() {
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) put(rgb, x, y, scale({20, 32, 13}, 0.6 + 0.8 * fractal(x, y, 16, 16, 61)));
    // Leaves are painted in order and later ones cover earlier ones, so changing the count or the
    // order changes the picture. The second lattice argument numbers the independent draws of leaf
    // k.
    for (int k = 0; k < 900; ++k) {
        const double cx = kSide * lattice(k, 1, 63), cy = kSide * lattice(k, 2, 63);
        const double angle = kPi * lattice(k, 3, 63);
        const double length = 4 + 6 * lattice(k, 4, 63), width = 1.6 + 2.2 * lattice(k, 5, 63);
        // Multiplying two draws makes dark leaves commoner than bright ones; light runs from 0.65
        // to 1.45 with an average near 0.85.
        const double hue = lattice(k, 6, 63), light = 0.45 + 0.8 * lattice(k, 7, 63) * lattice(k, 8, 63) + 0.2;
        Rgb base = blend({112, 150, 38}, {38, 108, 62}, hue);
        if (lattice(k, 9, 63) < 0.06) base = {128, 84, 40};  // a dead leaf
        const double ca = std::cos(angle), sa = std::sin(angle);
        // The box must contain the longest leaf, whose half-length stays below 10. Raising the
        // length range calls for a larger box, or leaf tips are cut off.
        for (int dy = -11; dy <= 11; ++dy) {
            for (int dx = -11; dx <= 11; ++dx) {
                // Turns the offset into the leaf's own axes, scaled so that r is 1 on the outline.
                // Shade falls from 1.3 at the centre, including 0.25 for the midrib where v is
                // near 0, to 0.6 at the middle of a long side, before light is applied.
                const double u = (dx * ca + dy * sa) / length, v = (-dx * sa + dy * ca) / width;
                const double r = u * u + v * v;
                if (r > 1.0) continue;
                const double shade = light * (1.05 - 0.45 * r + 0.25 * (std::abs(v) < 0.2 ? 1 : 0) - 0.2 * u);
                put(rgb, static_cast<int>(cx) + dx, static_cast<int>(cy) + dy,
                    scale(base, shade * (1 + 0.1 * grain(static_cast<int>(cx) + dx, static_cast<int>(cy) + dy, 65))));
            }
        }
    }
    return rgb;
}

std::vector<uint8_t> stonePicture() {
    constexpr int kStones = 22;
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            double nearest = 1e9, second = 1e9;
            int id = 0;
            for (int k = 0; k < kStones; ++k) {
                double dx = std::abs(x - kSide * lattice(k, 1, 71)), dy = std::abs(y - kSide * lattice(k, 2, 71));
                // Measures the shorter way round the page: a centre at 126 seen from pixel 2 is 4
                // away, not 124. Without this the stones would break at the page edges.
                dx = std::min(dx, kSide - dx);
                dy = std::min(dy, kSide - dy);
                const double d = std::sqrt(dx * dx + dy * dy);
                if (d < nearest) {
                    // The old nearest has to move to second before it is overwritten, since it is
                    // now the runner-up.
                    second = nearest;
                    nearest = d;
                    id = k;
                } else {
                    second = std::min(second, d);
                }
            }
            const double grey = 95 + 75 * lattice(id, 3, 71), warmth = lattice(id, 4, 71) - 0.5;
            Rgb c = {grey + 14 * warmth, grey + 2 * warmth, grey - 12 * warmth};
            c = scale(c, 0.75 + 0.45 * fractal(x, y, 16, 16, 73) + 0.12 * grain(x, y, 75));
            // Zero where two stones are equally near, and growing towards a stone's middle. It
            // darkens the rim gradually up to 4, and below 1.2 the flat joint colour replaces the
            // stone altogether.
            const double edge = second - nearest;
            c = scale(c, 0.55 + 0.45 * smoothstep(0.5, 4.0, edge));
            if (edge < 1.2) c = {44, 41, 38};
            put(rgb, x, y, c);
        }
    }
    return rgb;
}

std::vector<uint8_t> skyPicture() {
    std::vector<uint8_t> rgb(kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // One full cosine over the page: 0 at row 0, 0.5 at row 32, 1 at row 64 and back near
            // 0 at row 127. The sky is pale at both edges and deepest in the middle, so the rows
            // meet when tiled.
            const double height = 0.5 - 0.5 * std::cos(2 * kPi * y / kSide);
            const Rgb blue = blend({168, 196, 232}, {34, 78, 168}, height);
            const double cloud = smoothstep(0.48, 0.72, fractal(x, y, 64, 32, 81));
            const Rgb white = scale({236, 238, 244}, 0.78 + 0.22 * fractal(x, y, 16, 16, 83));
            put(rgb, x, y, blend(blue, white, cloud));
        }
    }
    return rgb;
}

// Built on the first call and kept for the rest of the program, so the reference stays valid.
// page_3.png, the height map, is written by writeTestPictureSet but not listed here; the names in
// the two places must be kept in step by hand.
const std::vector<TestPicture>& testPictureSet() {
    static const std::vector<TestPicture> set = {
        {"page_0.png", "wooden door with iron bands"}, {"page_1.png", "leaves (the floor)"},
        {"page_2.png", "brick"},                       {"page_4.png", "pixel-art sprite, own 16 colours", true},
        {"page_5.png", "stone"},                       {"page_6.png", "sky gradient with clouds"},
    };
    return set;
}

namespace {

// Through libpng directly, so the set owes nothing to the tool under test.
// Everything that needs destroying is made before the error jump target.
void writePng(const std::filesystem::path& path, int width, int height, int colourType, int bitDepth,
              size_t rowBytes, const uint8_t* data, const std::vector<uint8_t>& palette, int transparentCount) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(cellview::os::openStream(path, "wb"), std::fclose);
    if (!file) throw std::runtime_error(path.string() + ": cannot be written");
    std::vector<png_color> entries;
    for (size_t i = 0; i + 2 < palette.size(); i += 3) entries.push_back({palette[i], palette[i + 1], palette[i + 2]});
    // Zero alpha makes the first transparentCount palette entries fully transparent.
    const std::vector<png_byte> alpha(static_cast<size_t>(transparentCount), 0);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports a failure by jumping back here with a nonzero
    // value. The branch frees libpng's structures, and the throw then closes the file through its
    // owner.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error(path.string() + ": cannot be written");
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bitDepth, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!entries.empty()) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    if (transparentCount > 0) png_set_tRNS(png, info, alpha.data(), transparentCount, nullptr);
    png_write_info(png, info);
    // Rows hold one byte per pixel even at lower bit depths; this has libpng pack them, two pixels
    // to a byte at depth 4.
    png_set_packing(png);
    for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<size_t>(y) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

void writeRgbOrGrey(const std::filesystem::path& path, const std::vector<uint8_t>& pixels) {
    // The buffer's size alone decides the format: 16384 bytes are grey, and anything else is taken
    // as RGB, which needs 49152.
    const bool grey = pixels.size() == static_cast<size_t>(kSide * kSide);
    writePng(path, kSide, kSide, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, 8, grey ? kSide : kSide * 3,
             pixels.data(), {}, 0);
}

}  // namespace

// Takes one byte per pixel, and each number must fit the bit depth and have a palette entry. The
// palette is a flat run of red, green and blue bytes.
void writeSmallIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* numbers,
                          const std::vector<uint8_t>& palette, int bitDepth, int transparentCount) {
    writePng(path, width, height, PNG_COLOR_TYPE_PALETTE, bitDepth, static_cast<size_t>(width), numbers, palette,
             transparentCount);
}

void writeTestPictureSet(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    writeRgbOrGrey(folder / "page_0.png", woodPicture());
    writeRgbOrGrey(folder / "page_1.png", foliagePicture());
    writeRgbOrGrey(folder / "page_2.png", brickPicture());
    writeRgbOrGrey(folder / "page_3.png", brickHeights());
    writeRgbOrGrey(folder / "page_5.png", stonePicture());
    writeRgbOrGrey(folder / "page_6.png", skyPicture());
    std::vector<uint8_t> palette;
    // The palette is handed over empty and read only after this call, so the call has to precede
    // the write. Depth 4 limits the page to 16 colours, and the final 1 makes entry 0 transparent.
    const std::vector<uint8_t> hud = pixelArtHudPage(palette);
    writeSmallIndexedPng(folder / "page_4.png", kSide, kSide, hud.data(), palette, 4, 1);
}

}  // namespace cellview::testing
