// A benchmark scene: a replay script over the default data, an optional edit
// of the state before the first frame, and the recorded hash of every frame
// and state line it produces, so a benchmark never measures a wrong picture.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/headless_backend.h"

namespace cellview::bench {

struct Scene {
    std::string name;
    std::string what;
    std::string script;
    std::function<void(Engine&)> prepare;  // may be empty
    uint64_t recordedHash = 0;
    std::shared_ptr<const WorldFile> world = nullptr;  // null: the generated world
};

// The named scenes of the main table, and those of the scaling table.
std::vector<Scene> mainScenes();
std::vector<Scene> objectScalingScenes();
std::vector<Scene> faceScalingScenes();
// Standing and turning at the start of `world`, with no recorded hashes.
std::vector<Scene> worldScenes(const std::shared_ptr<const WorldFile>& world);

// The engine's exit status when it cannot start on the data files in `data`
// (it has printed its message then); 0 when it can.
int startFailure(const std::filesystem::path& data);

// Runs the scene once, start to end, hashing each presented frame and each
// state line. Also reports the frames run and the mean wall faces drawn.
struct SceneDigest {
    uint64_t hash = 0;
    int64_t frames = 0;
    double facesPerFrame = 0.0;
    VideoMemory lastFrame{};
    ColourTable colours{};
};
SceneDigest digestScene(const Scene& scene, const std::filesystem::path& data);

// Runs a scene frame by frame for timing; restarts it (untimed) whenever
// its script has run out.
class SceneRunner {
public:
    SceneRunner(const Scene& scene, std::filesystem::path data);
    ~SceneRunner();
    // Runs whole frames until at least `budget` has passed: frames and time.
    std::pair<int64_t, std::chrono::nanoseconds> runFor(std::chrono::nanoseconds budget);

private:
    void restart();
    const Scene& scene_;
    std::filesystem::path data_;
    ReplayScript script_;
    std::unique_ptr<HeadlessRig> rig_;
};

}  // namespace cellview::bench
