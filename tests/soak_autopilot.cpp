// The soak's player: errands chosen by a fixed pseudo-random sequence, moves
// that steer by the engine's own state.
#include "soak_autopilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/keyboard.h"
#include "render/view_geometry.h"

namespace cellview::testing {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int32_t kCellSteps = 4096;
constexpr int32_t kArrived = 160;       // a step walks 96
constexpr double kAimedWell = 0.015;    // half a turning step
constexpr double kWalkWithin = 0.1;     // heading error that still walks
constexpr int kMaxPointerStepX = 70;    // pixels per frame the driver can always deliver
constexpr int kMaxPointerStepY = 90;
constexpr int kHorizonRow = kViewCentreRow;

double angleBetween(double from, double to) {
    double d = std::fmod(to - from, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d <= -kPi) d += 2 * kPi;
    return d;
}

int32_t centreOf(int cellCoordinate) { return cellCoordinate * kCellSteps + kCellSteps / 2; }

// Doors of kinds 1 and 2 open for the player; 3 and 4 only rattle.
bool letsThrough(const MapCell& door) { return door.doorKind() == 1 || door.doorKind() == 2; }

KeySet keysFor(std::initializer_list<uint8_t> codes) {
    KeySet keys{};
    for (uint8_t c : codes) keys[c] = 1;
    return keys;
}

}  // namespace

Autopilot::Autopilot(const EngineState& state, PilotHands& hands, uint32_t seed)
    : s_(state), hands_(hands), seed_(seed) {}

void Autopilot::run() {
    while (!hands_.done()) {
        ++errand_;
        const uint32_t roll = next(100);
        const bool anyParked = std::any_of(s_.objects.begin(), s_.objects.end(),
                                           [](const WorldObject& o) { return o.state == ObjectState::OnPanel; });
        if (errand_ % 9 == 1) {
            walkThroughTheDoor();
        } else if (holding()) {
            carryAndPutDown();
        } else if (roll < 20 && anyParked) {
            takeBackFromThePanel();
        } else if (roll < 35) {
            fidget();
        } else {
            takeUpAnObject();
        }
    }
}

// ---- errands ----

void Autopilot::takeUpAnObject() {
    const int k = nearestTakeableObject();
    if (k < 0) return fidget();
    const WorldObject& o = s_.objects[static_cast<size_t>(k)];
    const int cell = (o.y / kWorldUnitsPerCell) * kMapSize + o.x / kWorldUnitsPerCell;
    // Stand in the cell before the object's: the two cells form a rectangle,
    // so no wall stands between, and the object is near enough to be picked.
    if (cell == playerCell()) {
        if (!walkTo(randomReachableCell(1, 1))) return;
        findPaths();
    }
    const int length = pathLength(cell);
    if (length < 2) return;
    if (!walkTo(path_[static_cast<size_t>(length - 2)])) return;
    const double toObject = std::atan2(-(o.y * 64.0 - globalY()), o.x * 64.0 - globalX());
    if (!face(toObject) || !aimAtObject(k)) resting_[static_cast<size_t>(k)] = errand_ + 20;
}

void Autopilot::takeBackFromThePanel() {
    int parked[kObjectCount];
    int n = 0;
    for (int k = 0; k < kObjectCount; ++k)
        if (s_.objects[static_cast<size_t>(k)].state == ObjectState::OnPanel) parked[n++] = k;
    if (n == 0) return;
    const WorldObject& o = s_.objects[static_cast<size_t>(parked[next(static_cast<uint32_t>(n))])];
    // A pixel of the icon that is on the screen.
    const int x = std::clamp(o.x + 3 + static_cast<int>(next(10)), 0, 319);
    const int y = std::clamp(o.y + 3 + static_cast<int>(next(10)), 0, 199);
    press(x, y);
}

void Autopilot::carryAndPutDown() {
    walkTo(randomReachableCell(3, 20));
    if (hands_.done() || !holding()) return;
    if (next(100) < 65) {
        // Face the longest open corridor so the lower view shows floor.
        // Direction n faces the angle n * pi / 2.
        const int stepX[] = {1, 0, -1, 0}, stepY[] = {0, -1, 0, 1};
        int best = 0, bestRun = -1;
        for (int dir = 0; dir < 4; ++dir) {
            int run = 0;
            for (int x = s_.player.cellX + stepX[dir], y = s_.player.cellY + stepY[dir];
                 WorldMap::inside(x, y) && !s_.map.at(x, y).solid(); x += stepX[dir], y += stepY[dir])
                ++run;
            if (run > bestRun) {
                bestRun = run;
                best = dir;
            }
        }
        face(best * kPi / 2);
        for (int attempt = 0; attempt < 4 && holding() && !hands_.done(); ++attempt)
            press(112 + static_cast<int>(next(101)) - 50, 130 + static_cast<int>(next(36)));
    }
    if (!holding() || hands_.done()) return;
    if (next(2) == 0)
        press(240 + static_cast<int>(next(76)), 8 + static_cast<int>(next(180)));
    else
        press(static_cast<int>(next(300)), 180 + static_cast<int>(next(20)));
}

void Autopilot::walkThroughTheDoor() {
    if (doors_.empty()) {
        for (int i = 0; i < kCells; ++i)
            if (!s_.map.cells[static_cast<size_t>(i)].solid() && s_.map.cells[static_cast<size_t>(i)].doorKind() != 0)
                doors_.push_back(i);
        if (doors_.empty()) return;
    }
    door_ = doors_[doorVisits_++ % doors_.size()];
    if (!letsThrough(s_.map.cells[static_cast<size_t>(door_)])) return rattleTheDoor(door_);
    findPaths();
    const int length = pathLength(door_);
    if (length < 1) return;
    // The door's open neighbour on the far side from the player.
    const int nearSide = length >= 2 ? path_[static_cast<size_t>(length - 2)] : -1;
    const int dx = door_ % kMapSize, dy = door_ / kMapSize;
    int farSide = -1;
    const int offsets[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : offsets) {
        const int c = (dy + d[1]) * kMapSize + dx + d[0];
        if (c != nearSide && !s_.map.cells[static_cast<size_t>(c)].solid()) farSide = c;
    }
    if (farSide < 0 || !walkTo(farSide)) return;
    if (next(2) == 0) {
        // Shut it behind.
        face(std::atan2(-(centreOf(dy) - globalY()), centreOf(dx) - globalX()));
        if (s_.map.cells[static_cast<size_t>(door_)].doorState() == Idle) pressOnDoorLeaf(door_);
    }
}

// A door that never lets anyone by: stand on the nearer end of its way
// through, face it and press on a leaf, so it rattles.
void Autopilot::rattleTheDoor(int door) {
    const MapCell& c = s_.map.cells[static_cast<size_t>(door)];
    const int step = c.doorKind() == 3 ? 1 : kMapSize;
    findPaths();
    int side = -1;
    for (int end : {door - step, door + step}) {
        const int d = distance_[static_cast<size_t>(end)];
        if (d >= 0 && (side < 0 || d < distance_[static_cast<size_t>(side)])) side = end;
    }
    if (side < 0 || !walkTo(side)) return;
    const int x = door % kMapSize, y = door / kMapSize;
    if (face(std::atan2(-(centreOf(y) - globalY()), centreOf(x) - globalX())) && c.doorState() == Idle)
        pressOnDoorLeaf(door);
}

void Autopilot::fidget() {
    constexpr uint8_t movementKeys[] = {kScanW, kScanS, kScanA, kScanD, kScanQ, kScanE};
    const int bursts = 1 + static_cast<int>(next(4));
    for (int b = 0; b < bursts && !hands_.done(); ++b) {
        KeySet keys{};
        for (uint8_t key : movementKeys) keys[key] = next(100) < 35 ? 1 : 0;
        const int steps = 10 + static_cast<int>(next(70));
        for (int i = 0; i < steps && !hands_.done(); ++i) hands_.step(keys);
        // A few loose frames: odd lengths, idle pointer motion, the relief keys.
        const int frames = static_cast<int>(next(4));
        for (int f = 0; f < frames && !hands_.done(); ++f) {
            FrameInput input;
            input.ms = next(9);
            input.dx = static_cast<int32_t>(next(41)) - 20;
            input.dy = static_cast<int32_t>(next(21)) - 10;
            const uint32_t relief = next(20);
            if (relief == 0) input.keys[kScanB] = 1;
            if (relief == 1) input.keys[kScanN] = 1;
            hands_.frame(input);
        }
    }
}

// ---- moves ----

bool Autopilot::walkTo(int target) {
    if (target < 0) return false;
    findPaths();
    const int length = pathLength(target);
    if (length < 1) return false;
    if (!steerTo(centreOf(path_[0] % kMapSize), centreOf(path_[0] / kMapSize))) return false;
    for (int i = 1; i < length; ++i) {
        const int cell = path_[static_cast<size_t>(i)];
        const MapCell& c = s_.map.cells[static_cast<size_t>(cell)];
        if (c.doorKind() != 0 && cellBlocks(c) && !passDoor(cell)) return false;
        if (!steerTo(centreOf(cell % kMapSize), centreOf(cell / kMapSize))) return false;
    }
    return true;
}

bool Autopilot::steerTo(int32_t x, int32_t y) {
    const double start = std::hypot(x - globalX(), y - globalY());
    const int patience = static_cast<int>(start / 96.0) * 3 + 250;
    for (int i = 0; i < patience && !hands_.done(); ++i) {
        const double dx = x - globalX(), dy = y - globalY();
        if (std::hypot(dx, dy) < kArrived) return true;
        const double turn = angleBetween(s_.player.viewAngle, std::atan2(-dy, dx));
        KeySet keys{};
        if (turn > kAimedWell) keys[kScanQ] = 1;
        if (turn < -kAimedWell) keys[kScanE] = 1;
        if (std::abs(turn) < kWalkWithin) keys[kScanW] = 1;
        hands_.step(keys);
    }
    return false;
}

bool Autopilot::face(double angle) {
    if (next(4) == 0 && !turnWithTheRightButton(angle)) return false;
    for (int i = 0; i < 300 && !hands_.done(); ++i) {
        const double turn = angleBetween(s_.player.viewAngle, angle);
        if (std::abs(turn) <= kAimedWell) return true;
        hands_.step(turn > 0 ? keysFor({kScanQ}) : keysFor({kScanE}));
    }
    return false;
}

// Over the view the right button turns by the pointer's motion: a pixel is
// a hundredth of a radian, moving right turns right.
bool Autopilot::turnWithTheRightButton(double angle) {
    movePointerTo(kViewCentreColumn, kHorizonRow, 0);
    for (int i = 0; i < 20 && !hands_.done(); ++i) {
        const int pixels = static_cast<int>(std::lround(-angleBetween(s_.player.viewAngle, angle) * 100));
        if (pixels == 0) break;
        FrameInput input;
        input.buttons = 2;
        input.dx = 2 * std::clamp(pixels, -60, 60);
        hands_.frame(input);
    }
    hands_.frame(FrameInput{});
    return !hands_.done();
}

bool Autopilot::passDoor(int door) {
    const MapCell& c = s_.map.cells[static_cast<size_t>(door)];
    const int x = door % kMapSize, y = door / kMapSize;
    if (!face(std::atan2(-(centreOf(y) - globalY()), centreOf(x) - globalX()))) return false;
    for (int i = 0; i < 80 && c.doorState() != Idle && !hands_.done(); ++i) wait(1);
    if (c.doorState() == Idle && c.doorOpening() == 0 && !pressOnDoorLeaf(door)) return false;
    for (int i = 0; i < 80 && cellBlocks(c) && !hands_.done(); ++i) wait(1);
    return !cellBlocks(c);
}

// Holds the left button and sweeps the pointer along rows at and above the
// horizon (where no floor is, so nothing carried is put down) until the door
// starts to move; then lets go.
bool Autopilot::pressOnDoorLeaf(int door) {
    const MapCell& c = s_.map.cells[static_cast<size_t>(door)];
    // Each frame's wall pass sees the pointer where the frame before left it.
    const int rows[] = {kHorizonRow, kHorizonRow - 14, kHorizonRow - 28};
    bool moved = false;
    for (int row : rows) {
        for (int offset = 0; offset <= 104 && !hands_.done() && !moved; offset += 8) {
            for (int side : {-1, 1}) {
                if (offset == 0 && side == 1) continue;
                movePointerTo(kViewCentreColumn - 4 + side * offset, row, 1);
                if ((moved = c.doorState() != Idle)) break;
            }
        }
    }
    if (!moved) hands_.frame(FrameInput{8, 0, 0, 1, {}});
    hands_.frame(FrameInput{});
    return c.doorState() != Idle;
}

// Where the sprite pass puts the object: its depth and lateral offset from
// the eye point 32 view units behind the player, projected with the view's
// focal length; the press goes to a few points of its middle rows.
bool Autopilot::aimAtObject(int k) {
    const WorldObject& o = s_.objects[static_cast<size_t>(k)];
    const double a = s_.player.viewAngle;
    const double eyeX = globalX() / 16.0 - 32 * std::cos(a);
    const double eyeY = globalY() / 16.0 + 32 * std::sin(a);
    const double rx = o.x * 4.0 - eyeX, ry = o.y * 4.0 - eyeY;
    const double lateral = rx * std::sin(a) + ry * std::cos(a);
    const double depth = rx * std::cos(a) - ry * std::sin(a);
    if (depth < 64) return false;
    const double column = kViewCentreColumn + lateral * kViewFocal / depth;
    const double halfWidth = 64.0 * kViewFocal / depth;
    const double top = kViewCentreRow + (kFloorScale - 320.0 * 16) / depth;
    const double bottom = std::min<double>(kViewCentreRow + kFloorScale / depth, 166);
    const double across[] = {0, -0.25, 0.25, -0.5, 0.5};
    const double down[] = {0.5, 0.25, 0.75};
    for (double v : down) {
        for (double u : across) {
            const int x = std::clamp(static_cast<int>(column + u * halfWidth), kViewFirstColumn, kViewLastColumn);
            const int y = std::clamp(static_cast<int>(top + v * (bottom - top)), 1, 166);
            press(x, y);
            if (holding() || hands_.done()) return holding();
        }
    }
    return false;
}

void Autopilot::movePointerTo(int x, int y, uint16_t buttons) {
    for (int i = 0; i < 12 && !hands_.done(); ++i) {
        const int px = std::clamp(x - s_.pointer.pointerX, -kMaxPointerStepX, kMaxPointerStepX);
        const int py = std::clamp(y - s_.pointer.pointerY, -kMaxPointerStepY, kMaxPointerStepY);
        if (px == 0 && py == 0) return;
        hands_.frame(FrameInput{8, 2 * px, py, buttons, {}});
    }
}

// The press is seen by the pick rules of its own frame and by the drop and
// park rules of the next, which therefore is the release.
void Autopilot::press(int x, int y) {
    movePointerTo(x, y, 0);
    if (hands_.done()) return;
    hands_.frame(FrameInput{8, 0, 0, 1, {}});
    hands_.frame(FrameInput{});
}

void Autopilot::wait(int steps) {
    for (int i = 0; i < steps && !hands_.done(); ++i) hands_.step(KeySet{});
}

// ---- the maze ----

void Autopilot::findPaths() {
    distance_.fill(-1);
    const int start = playerCell();
    int head = 0, tail = 0;
    distance_[static_cast<size_t>(start)] = 0;
    cameFrom_[static_cast<size_t>(start)] = static_cast<int16_t>(start);
    queue_[static_cast<size_t>(tail++)] = static_cast<int16_t>(start);
    const int offsets[] = {1, -1, kMapSize, -kMapSize};
    while (head < tail) {
        const int cell = queue_[static_cast<size_t>(head++)];
        for (int d : offsets) {
            const int n = cell + d;
            // The border ring is solid, so the neighbours of an open cell are in the grid.
            const MapCell& c = s_.map.cells[static_cast<size_t>(n)];
            if (distance_[static_cast<size_t>(n)] >= 0 || c.solid() || (c.doorKind() != 0 && !letsThrough(c))) continue;
            distance_[static_cast<size_t>(n)] = static_cast<int16_t>(distance_[static_cast<size_t>(cell)] + 1);
            cameFrom_[static_cast<size_t>(n)] = static_cast<int16_t>(cell);
            queue_[static_cast<size_t>(tail++)] = static_cast<int16_t>(n);
        }
    }
}

// Fills path_ with the cells from the player's to the target; 0 when unreachable.
int Autopilot::pathLength(int target) {
    if (target < 0 || distance_[static_cast<size_t>(target)] < 0) return 0;
    const int length = distance_[static_cast<size_t>(target)] + 1;
    for (int i = length - 1, cell = target; i >= 0; --i, cell = cameFrom_[static_cast<size_t>(cell)])
        path_[static_cast<size_t>(i)] = static_cast<int16_t>(cell);
    return length;
}

// One of the three nearest objects in the world that can be walked to.
int Autopilot::nearestTakeableObject() {
    findPaths();
    int best[3] = {-1, -1, -1};
    int bestDistance[3] = {1 << 30, 1 << 30, 1 << 30};
    for (int k = 0; k < kObjectCount; ++k) {
        const WorldObject& o = s_.objects[static_cast<size_t>(k)];
        if (o.state != ObjectState::InWorld || resting_[static_cast<size_t>(k)] > errand_) continue;
        if (o.x < 0 || o.y < 0 || o.x >= kMapSize * kWorldUnitsPerCell || o.y >= kMapSize * kWorldUnitsPerCell) continue;
        const int d = distance_[static_cast<size_t>((o.y / kWorldUnitsPerCell) * kMapSize + o.x / kWorldUnitsPerCell)];
        if (d < 0) continue;
        for (int slot = 0; slot < 3; ++slot) {
            if (d < bestDistance[slot]) {
                for (int j = 2; j > slot; --j) best[j] = best[j - 1], bestDistance[j] = bestDistance[j - 1];
                best[slot] = k;
                bestDistance[slot] = d;
                break;
            }
        }
    }
    const int found = (best[0] >= 0) + (best[1] >= 0) + (best[2] >= 0);
    return found == 0 ? -1 : best[next(static_cast<uint32_t>(found))];
}

int Autopilot::randomReachableCell(int minSteps, int maxSteps) {
    findPaths();
    const int start = static_cast<int>(next(kCells));
    int fallback = -1;
    for (int i = 0; i < kCells; ++i) {
        const int cell = (start + i) % kCells;
        const int d = distance_[static_cast<size_t>(cell)];
        if (d >= minSteps && d <= maxSteps) return cell;
        if (d > 0 && d < minSteps) fallback = cell;
    }
    return fallback;
}

int Autopilot::playerCell() const { return s_.player.cellY * kMapSize + s_.player.cellX; }
int32_t Autopilot::globalX() const { return s_.player.cellX * kCellSteps + s_.player.posX; }
int32_t Autopilot::globalY() const { return s_.player.cellY * kCellSteps + s_.player.posY; }
bool Autopilot::holding() const { return cellview::holding(s_.pointer, s_.objects); }

uint32_t Autopilot::next(uint32_t n) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
}

}  // namespace cellview::testing
