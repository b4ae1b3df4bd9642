// Folding frames for animations: repeats become one frame, frames too short
// for the format give way to the next, and the durations always add up to
// the length of what was folded.
#include <gtest/gtest.h>

#include <vector>

#include "frame_folding.h"

namespace cellview {
namespace {

// One call of the folder's sink. start and ticks count clock ticks, not milliseconds.
struct Shown {
    uint8_t colour;
    uint64_t start;
    uint64_t ticks;
    bool operator==(const Shown&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. int{} makes the
// colour print as a number instead of a character.
void PrintTo(const Shown& s, std::ostream* out) {
    *out << "colour " << int{s.colour} << " from " << s.start << " for " << s.ticks;
}

// Frames of one colour each, at the given millisecond; the folded result.
std::vector<Shown> fold(uint64_t tickMs, uint64_t shortest, const std::vector<std::pair<uint8_t, uint64_t>>& frames,
                        uint64_t endMs) {
    std::vector<Shown> shown;
    // One pixel identifies a frame, because fold() fills each frame with a single colour.
    // Returning true lets the folding go on.
    FrameFolder folder(tickMs, shortest, [&](const VideoMemory& pixels, uint64_t start, uint64_t ticks) {
        shown.push_back(Shown{pixels[0], start, ticks});
        return true;
    });
    // The same buffer is refilled for every add(). A frame's length is known only once a later one
    // arrives, so the folder has to hold its own copy of the pixels.
    VideoMemory frame{};
    for (const auto& [colour, ms] : frames) {
        frame.fill(colour);
        folder.add(frame.data(), ms);
    }
    EXPECT_TRUE(folder.finish(endMs));
    return shown;
}

// A tick is 10 ms, times round down, and a frame needs 2 ticks. In the 16 ms case the frames start
// at ticks 0, 1, 3, 4 and 6 and end at 8: colour 1 would last 1 tick, so colour 2 takes over its
// start at 0 and runs to 3. Colour 3 gives way to colour 4 in the same way.
TEST(FrameFolding, CasesOnAGifClock) {
    const struct {
        const char* what;
        std::vector<std::pair<uint8_t, uint64_t>> frames;
        uint64_t endMs;
        std::vector<Shown> shown;
    } cases[] = {
        {"every frame long enough", {{1, 0}, {2, 30}, {3, 60}}, 90, {{1, 0, 3}, {2, 3, 3}, {3, 6, 3}}},
        {"repeats merged", {{1, 0}, {1, 30}, {1, 60}, {2, 90}}, 120, {{1, 0, 9}, {2, 9, 3}}},
        {"16 ms frames keep the total", {{1, 0}, {2, 16}, {3, 32}, {4, 48}, {5, 64}}, 80,
         {{2, 0, 3}, {4, 3, 3}, {5, 6, 2}}},
        {"a short frame gives way to the next", {{1, 0}, {2, 40}, {3, 45}, {4, 80}}, 100,
         {{1, 0, 4}, {3, 4, 4}, {4, 8, 2}}},
        {"a short detour back merges", {{1, 0}, {2, 40}, {1, 45}, {3, 80}}, 100, {{1, 0, 8}, {3, 8, 2}}},
        {"the last frame takes the shortest time from the one before", {{1, 0}, {2, 50}}, 52, {{1, 0, 3}, {2, 3, 2}}},
        {"or its place when that one is short too", {{1, 0}, {2, 20}}, 29, {{2, 0, 2}}},
        {"a lone frame lasts past the end", {{1, 0}}, 5, {{1, 0, 2}}},
        {"0 ms frames", {{1, 0}, {2, 0}, {3, 0}, {4, 30}}, 60, {{3, 0, 3}, {4, 3, 3}}},
    };
    for (const auto& c : cases) EXPECT_EQ(fold(10, 2, c.frames, c.endMs), c.shown) << c.what;
}

TEST(FrameFolding, OnAMillisecondClockOnlyRepeatsAndZeroFramesFold) {
    // Colour 2 is repeated at 33, where colour 3 also arrives, so the repeat adds nothing and
    // colour 2 runs from 16 to 33, 17 ticks.
    const std::vector<Shown> shown = fold(1, 1, {{1, 0}, {2, 16}, {2, 33}, {3, 33}, {4, 49}}, 66);
    EXPECT_EQ(shown, (std::vector<Shown>{{1, 0, 16}, {2, 16, 17}, {3, 33, 16}, {4, 49, 17}}));
}

TEST(FrameFolding, AFailedSinkStopsTheFrames) {
    int calls = 0;
    // The sink accepts the first frame and refuses the second. A total of 2 calls for five
    // different frames shows that none is delivered after the refusal, and finish() still has to
    // report it.
    FrameFolder folder(1, 1, [&](const VideoMemory&, uint64_t, uint64_t) { return ++calls < 2; });
    VideoMemory frame{};
    for (uint8_t c = 0; c < 5; ++c) {
        frame.fill(c);
        folder.add(frame.data(), c * 10u);
    }
    EXPECT_FALSE(folder.finish(50));
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace cellview
