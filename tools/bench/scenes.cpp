// The benchmark scenes over the default data.
#include "scene.h"

namespace cellview::bench {

namespace {

std::string repeat(int frames, const std::string& line) { return "@" + std::to_string(frames) + " " + line + "\n"; }

}  // namespace

std::vector<Scene> mainScenes() {
    return {
        {"start", "the first room, standing", repeat(1000, "16 0 0 0"), nullptr, 0},
    };
}

std::vector<Scene> objectScalingScenes() { return {}; }
std::vector<Scene> faceScalingScenes() { return {}; }

}  // namespace cellview::bench
