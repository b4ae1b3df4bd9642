// A deterministic player for the soak: walks paths through the maze with all
// six movement keys, turns with the keys and with the right button, opens and
// shuts doors with the pointer and carries objects between the world, the
// floor and the panel. It decides from the engine's state; what it does goes
// through the hands the soak gives it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "driver/engine.h"
#include "support/frame_feed.h"

namespace cellview::testing {

// One frame's input as the pilot chooses it.
struct FrameInput {
    uint32_t ms = 8;
    int32_t dx = 0;  // mouse motion in driver units (two per pixel across)
    int32_t dy = 0;
    uint16_t buttons = 0;
    KeySet keys{};
};

// What the pilot does to the engine; the soak runs each action and checks the
// state after it.
class PilotHands {
public:
    virtual ~PilotHands() = default;
    // One simulation step with these keys held (now and then drawn as a frame).
    virtual void step(const KeySet& keys) = 0;
    // One whole frame.
    virtual void frame(const FrameInput& input) = 0;
    // The soak has run its length: every errand returns as soon as it sees this.
    virtual bool done() const = 0;
};

class Autopilot {
public:
    Autopilot(const EngineState& state, PilotHands& hands, uint32_t seed);
    void run();

private:
    static constexpr int kCells = kMapSize * kMapSize;

    // Errands.
    void takeUpAnObject();
    void takeBackFromThePanel();
    void carryAndPutDown();
    void walkThroughTheDoor();
    void rattleTheDoor(int door);
    void fidget();

    // Moves. False when they gave up (the next errand starts afresh).
    bool walkTo(int target);
    bool steerTo(int32_t x, int32_t y);
    bool face(double angle);
    bool turnWithTheRightButton(double angle);
    bool passDoor(int door);
    bool pressOnDoorLeaf(int door);
    bool aimAtObject(int k);
    void movePointerTo(int x, int y, uint16_t buttons);
    void press(int x, int y);
    void wait(int steps);

    // The maze: breadth-first paths from the player's cell over every cell
    // that is not solid (doors are opened on the way).
    void findPaths();
    int pathLength(int target);
    int nearestTakeableObject();
    int randomReachableCell(int minSteps, int maxSteps);

    int playerCell() const;
    int32_t globalX() const;
    int32_t globalY() const;
    bool holding() const;
    uint32_t next(uint32_t n);  // 0..n-1

    const EngineState& s_;
    PilotHands& hands_;
    uint32_t seed_;
    std::array<int16_t, kCells> distance_{};
    std::array<int16_t, kCells> cameFrom_{};
    std::array<int16_t, kCells> queue_{};
    std::array<int16_t, kCells> path_{};
    std::array<int32_t, kObjectCount> resting_{};  // errands to leave an object alone after a failed aim
    int errand_ = 0;
    int door_ = -1;
    std::vector<int> doors_;  // every door cell, visited in turn
    size_t doorVisits_ = 0;
};

}  // namespace cellview::testing
