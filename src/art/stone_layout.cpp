// The courses and joints of the default wall blocks.
#include "art/stone_layout.h"

#include <algorithm>
#include <array>

#include "art/art_common.h"

namespace cellview::art {

namespace {

struct Course {
    int top;
    int height;
    std::array<int, 3> joints;  // columns where a vertical joint is centred
};

// No joint of a course lines up with one of the course above or below it
// (the last course lies above the first when the face repeats).
constexpr std::array<Course, 8> kCourses = {{
    {0, 16, {0, 32, 80}},
    {16, 14, {16, 64, 112}},
    {30, 18, {0, 48, 96}},
    {48, 16, {32, 80, 112}},
    {64, 12, {16, 64, 96}},
    {76, 18, {0, 48, 80}},
    {94, 16, {32, 64, 112}},
    {110, 18, {16, 48, 96}},
}};

constexpr int kMortar = 2;
constexpr uint32_t kChipSeed = 0x57A1u;

}  // namespace

StoneTexel locateStone(int u, int v) {
    u = wrap128(u);
    v = wrap128(v);
    StoneTexel t;
    size_t c = 0;
    while (c + 1 < kCourses.size() && v >= kCourses[c + 1].top) ++c;
    const Course& course = kCourses[c];
    t.course = static_cast<int>(c);
    t.top = v - course.top - kMortar;
    t.bottom = course.top + course.height - 1 - v;
    if (t.top < 0) return t;
    // The block whose span [joint + 1, next joint - 2] (wrapping) holds u.
    for (size_t k = 0; k < course.joints.size(); ++k) {
        const int start = course.joints[k] + 1;
        const int end = k + 1 < course.joints.size() ? course.joints[k + 1] : course.joints[0] + 128;
        const int length = end - 1 - start;
        const int offset = wrap128(u - start);
        if (offset >= length) continue;
        t.left = offset;
        t.right = length - 1 - offset;
        t.stone = t.course * 4 + static_cast<int>(k);
        // Worn corners and a few chipped edges.
        const int edge = std::min({t.left, t.right, t.top, t.bottom});
        const bool corner = std::min(t.left, t.right) == 0 && std::min(t.top, t.bottom) == 0;
        const bool chipped = edge == 0 && tiledNoise(u, v, 8, 8, kChipSeed) > 180;
        t.mortar = corner || chipped;
        return t;
    }
    return t;
}

}  // namespace cellview::art
