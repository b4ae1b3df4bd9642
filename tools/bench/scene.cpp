// Running benchmark scenes.
#include "scene.h"

#include <stdexcept>

#include "common/fnv_hash.h"
#include "driver/state_report.h"

namespace cellview::bench {

namespace {

// A script that does not parse throws with the scene's name and line number, so it is never timed
// as a shorter scene.
ReplayScript parsed(const Scene& scene) {
    ReplayScript script;
    if (auto error = parseReplayScript(scene.script, script))
        throw std::runtime_error(scene.name + ": script line " + std::to_string(error->lineNumber) + ": " +
                                 error->message);
    return script;
}

std::unique_ptr<HeadlessRig> startedRig(const Scene& scene, const ReplayScript& script,
                                        const std::filesystem::path& data) {
    HeadlessRig::Settings settings;
    settings.options.dataFolder = data;
    settings.options.world = scene.world;
    auto rig = std::make_unique<HeadlessRig>(script, settings);
    if (!rig->engine->start()) throw std::runtime_error(scene.name + ": the engine did not start");
    // The edit follows a successful start and precedes the first runFrame, in digests and at each
    // restart alike.
    if (scene.prepare) scene.prepare(*rig->engine);
    return rig;
}

}  // namespace

// Starts an engine on an empty script and runs no frame.
int startFailure(const std::filesystem::path& data) {
    HeadlessRig::Settings settings;
    settings.options.dataFolder = data;
    HeadlessRig rig(ReplayScript{}, settings);
    return rig.engine->start() ? 0 : rig.engine->exitStatus();
}

// One hash is chained through the presented pixels and the state lines, so their order counts as
// well as their content.
SceneDigest digestScene(const Scene& scene, const std::filesystem::path& data) {
    const ReplayScript script = parsed(scene);
    auto rig = startedRig(scene, script, data);
    SceneDigest digest;
    digest.hash = kFnvOffset;
    // Each presented frame continues the running hash and overwrites the saved picture, which
    // leaves the last one in the digest.
    rig->display.onFrame([&](const VideoMemory& screen, const ColourTable& colours) {
        digest.hash = fnv1a(screen.data(), screen.size(), digest.hash);
        digest.lastFrame = screen;
        digest.colours = colours;
    });
    Engine& engine = *rig->engine;
    uint64_t faces = 0;
    bool running = true;
    while (running) {
        // The call that returns false is still counted, with its faces and state line. Frames is
        // therefore at least 1 when the mean is taken.
        running = engine.runFrame();
        faces += engine.render().counters.facesDrawn;
        const std::string line = stateLine(engine.state(), digest.frames++);
        digest.hash = fnv1a(line.data(), line.size(), digest.hash);
    }
    digest.facesPerFrame = static_cast<double>(faces) / static_cast<double>(digest.frames);
    return digest;
}

// Only a reference to the scene is kept, so the scene must outlive the runner. The script is
// parsed once and reused by each restart.
SceneRunner::SceneRunner(const Scene& scene, std::filesystem::path data)
    : scene_(scene), data_(std::move(data)), script_(parsed(scene)) {
    restart();
}

SceneRunner::~SceneRunner() = default;

void SceneRunner::restart() { rig_ = startedRig(scene_, script_, data_); }

// Sums the time of runFrame alone. The place in the script carries over between calls, so short
// slices move on through a long scene instead of repeating its opening. The budget must be
// positive to get a frame count above zero.
std::pair<int64_t, std::chrono::nanoseconds> SceneRunner::runFor(std::chrono::nanoseconds budget) {
    using Clock = std::chrono::steady_clock;
    int64_t frames = 0;
    std::chrono::nanoseconds spent{0};
    while (spent < budget) {
        // Checked before the clock is read, so building a new rig costs no measured time.
        if (rig_->engine->phase() != RunPhase::Running) restart();
        const auto start = Clock::now();
        rig_->engine->runFrame();
        spent += Clock::now() - start;
        ++frames;
    }
    return {frames, spent};
}

}  // namespace cellview::bench
