// The benchmark scenes over the default data.
#include <numbers>
#include <stdexcept>

#include "host/common/world_loading.h"
#include "scene.h"

namespace cellview::bench {

namespace {

// Builds one script line with a repeat count: 43 and "16 0 0 0 17" give "@43 16 0 0 0 17".
std::string repeat(int frames, const std::string& line) { return "@" + std::to_string(frames) + " " + line + "\n"; }

constexpr int kStandingFrames = 1000;
const std::string kStanding = repeat(kStandingFrames, "16 0 0 0");

// From the start: east, south through the door (opened with the pointer),
// east, south, west; then walking and turning in the open part of the world.
std::string walkScript() {
    // The route depends on these exact counts. Changing one shifts everything that follows, and
    // the walk scene's recorded hash no longer fits.
    std::string s = repeat(43, "16 0 0 0 17") + repeat(26, "16 0 0 0 18") + repeat(20, "16 0 0 0 17") +
                    "1 64 84 0\n16 0 0 1\n16 0 0 0\n" + repeat(40, "16 0 0 0") + repeat(50, "16 0 0 0 17") +
                    repeat(26, "16 0 0 0 16") + repeat(26, "16 0 0 0 17") + repeat(26, "16 0 0 0 18") +
                    repeat(42, "16 0 0 0 17") + repeat(26, "16 0 0 0 18") + repeat(43, "16 0 0 0 17");
    // Eight rounds of 80 frames, 640 in all, which is the larger part of the scene.
    for (int i = 0; i < 8; ++i) s += repeat(60, "16 0 0 0 17") + repeat(20, "16 0 0 0 16");
    return s;
}

// Overwrites the player's cell, the position within it and the view angle, and leaves the other
// player fields as the engine's start set them.
void placePlayer(Engine& engine, int16_t cellX, int16_t cellY, double angle) {
    PlayerState& p = engine.state().player;
    p.cellX = cellX;
    p.cellY = cellY;
    p.posX = 2048;
    p.posY = 2048;
    p.viewAngle = angle;
}

// `count` objects spread over the open cells ahead of the start position
// (columns 3..5, rows 2..3 of the start room); the others far away.
void objectsInView(Engine& engine, int count) {
    ObjectTable& objects = engine.state().objects;
    // Every slot is written, and all are set to InWorld, so scenes with different counts have
    // equally many objects in the world and differ only in where these stand.
    for (int k = 0; k < kObjectCount; ++k) {
        WorldObject& o = objects[static_cast<size_t>(k)];
        if (k < count) {
            // Rows of thirteen, 14 units apart in x and 15 in y, with 64 units to a cell. Object 0
            // stands at 200, 134 and object 100 at 326, 239. The largest x is 368, still in column
            // 5.
            o.x = static_cast<int16_t>(3 * 64 + 8 + (k % 13) * 14);
            o.y = static_cast<int16_t>(2 * 64 + 6 + (k / 13) * 15);
        } else {
            // The middle of cell 60, 60.
            o.x = 60 * 64 + 32;
            o.y = 60 * 64 + 32;
        }
        o.state = ObjectState::InWorld;
    }
}

// Sixteen steps make half a turn and 32 a full one: 25 gives about 4.91 radians.
double turnsOf(int sixteenths) { return sixteenths * std::numbers::pi / 16; }

// The gallery world kept with the sources.
std::shared_ptr<const WorldFile> galleryWorld() {
    // A gallery that fails to load throws, and since mainScenes builds its whole list at once,
    // none of the main scenes is returned then.
    const LoadedWorld loaded = loadWorldFile(CELLVIEW_GALLERY_WORLD);
    if (!loaded.world) throw std::runtime_error(loaded.problem);
    return loaded.world;
}

// The entrance door opens by itself; then the north corridor, 50 cells of
// brick and moss, walked end to end.
std::string galleryCorridorScript() { return repeat(35, "16 0 0 0") + repeat(1000, "16 0 0 0 17"); }

}  // namespace

// Each hash belongs to its script, edit and world together, so changing any of them calls for a
// new recording. "sprites" has the same script and edit as "objects-101", and "faces" the same as
// "faces-19", so those pairs share their hashes and must change together.
std::vector<Scene> mainScenes() {
    return {
        {"start", "the first room, standing", kStanding, nullptr, 0xf0e67ec8dc7b37b2ull},
        {"walk", "through the door and on, walking and turning", walkScript(), nullptr, 0x21edace483db7bf8ull},
        {"wall", "face to a wall, relief lighting on", repeat(80, "16 0 0 0 17") + kStanding, nullptr, 0x9e798e22587f286full},
        {"open", "the widest view of floor and sky", kStanding,
         [](Engine& e) { placePlayer(e, 9, 2, turnsOf(25)); }, 0x8f2f174ec6e2cb88ull},
        {"sprites", "all 101 objects ahead", kStanding, [](Engine& e) { objectsInView(e, 101); }, 0x203fca1b6fcf31daull},
        {"faces", "the most wall faces in view (19)", kStanding,
         [](Engine& e) { placePlayer(e, 48, 48, turnsOf(22)); }, 0xce70c5efae790bb9ull},
        {"gallery", "the gallery world's north corridor, walked end to end", galleryCorridorScript(), nullptr,
         0xf0bf3fac6ac5124cull, galleryWorld()},
    };
}

// Hash 0 stands for nothing recorded, as the world is the caller's. Both scenes share ownership of
// it.
std::vector<Scene> worldScenes(const std::shared_ptr<const WorldFile>& world) {
    return {
        {"world-start", "the world's start, standing", kStanding, nullptr, 0, world},
        {"world-turn", "the world's start, turning round", repeat(kStandingFrames, "16 0 0 0 16"), nullptr, 0, world},
    };
}

// The script and the player's place stay the same throughout; only the number of objects ahead
// grows, so differences in time come from them.
std::vector<Scene> objectScalingScenes() {
    std::vector<Scene> scenes;
    const std::pair<int, uint64_t> counts[] = {{0, 0xc3c67d0b0a070594ull},
                                               {10, 0x21d47b28ec8cfa0aull},
                                               {25, 0x02f22e975e9d41aeull},
                                               {50, 0x61e104b94cef4502ull},
                                               {101, 0x203fca1b6fcf31daull}};
    for (const auto& [count, hash] : counts) {
        // The count is copied into the function, which is called long after this local table is
        // gone.
        scenes.push_back({"objects-" + std::to_string(count), "objects ahead", kStanding,
                          [n = count](Engine& e) { objectsInView(e, n); }, hash});
    }
    return scenes;
}

std::vector<Scene> faceScalingScenes() {
    struct Place {
        // Used only to name the scene. The number of faces really drawn follows from the cell and
        // the angle, so it has to be kept in step with them by hand.
        int faces;
        int16_t x, y;
        int sixteenths;
        uint64_t hash;
    };
    // The first three places share cell 2, 1 and differ only in angle.
    const Place places[] = {{1, 2, 1, 0, 0x91a2a1e8d490af49ull},   {4, 2, 1, 21, 0xf5d25fdf2a684d0cull},
                            {8, 2, 1, 25, 0xcd5f6b790c135db0ull},  {12, 16, 1, 2, 0x601141d14094b567ull},
                            {16, 47, 1, 18, 0x3748a4f1aae1a567ull}, {19, 48, 48, 22, 0xce70c5efae790bb9ull}};
    std::vector<Scene> scenes;
    for (const Place& p : places) {
        // Captures the place by value, because p refers into an array that ends with this
        // function.
        scenes.push_back({"faces-" + std::to_string(p.faces), "wall faces in view", kStanding,
                          [p](Engine& e) { placePlayer(e, p.x, p.y, turnsOf(p.sixteenths)); }, p.hash});
    }
    return scenes;
}

}  // namespace cellview::bench
