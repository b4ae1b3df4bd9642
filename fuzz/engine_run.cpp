// The fuzz harness: data folder, tour script and the two compared runs.
#include "engine_run.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "art/default_data.h"
#include "common/fnv_hash.h"
#include "driver/snapshot.h"
#include "host/headless/headless_backend.h"

namespace cellview::fuzz {

namespace {

// Every screen the run shows, with its colours, folded into one hash.
class HashingDisplay final : public DisplayBackend {
public:
    void screenReady(const VideoMemory& screen, const ColourTable& colours) override {
        hash = fnv1a(screen.data(), screen.size(), hash);
        hash = fnv1a(colours.data(), colours.size(), hash);
    }
    uint64_t hash = kFnvOffset;
};

// The run-time error line of every short input is expected; keep it quiet.
class SilentConsole final : public ConsoleSink {
public:
    void write(std::string_view) override {}
};

struct RunOutcome {
    uint64_t screens = 0;
    int exitStatus = 0;
    bool restored = false;
    bool operator==(const RunOutcome&) const = default;
};

// One object a cell and a half ahead of the start position and one parked
// on the panel, so the sprite and icon passes have something to draw.
void stageObjects(ObjectTable& objects) {
    objects[0] = WorldObject{240, 144, 0, ObjectState::InWorld};
    objects[1] = WorldObject{250, 40, 0, ObjectState::OnPanel};
}

// The player stands inside the border ring, and in a blocking cell only when
// a door shut around them: what keeps every neighbour read inside the grid.
void checkPlayer(const EngineState& s) {
    const PlayerState& p = s.player;
    if (p.cellX < 1 || p.cellY < 1 || p.cellX > kMapSize - 2 || p.cellY > kMapSize - 2) {
        std::fprintf(stderr, "cellview fuzz: the player reached cell (%d, %d)\n", p.cellX, p.cellY);
        std::abort();
    }
    const MapCell& cell = s.map.at(p.cellX, p.cellY);
    if (cellBlocks(cell) && (cell.solid() || cell.doorKind() == 0)) {
        std::fprintf(stderr, "cellview fuzz: the player stands in a blocking cell\n");
        std::abort();
    }
}

// The engine's frames after start-up, with a snapshot restored first when
// one is given; `snapshotOut` takes the engine's snapshot at the end.
RunOutcome runOnce(const std::filesystem::path& folder, const ReplayScript& script, int maxFrames, DrawingPath path,
                   const std::shared_ptr<const WorldFile>& world, std::span<const uint8_t> snapshot,
                   std::vector<uint8_t>* snapshotOut = nullptr) {
    HostXmsDriver xms;
    EmulatedMouseDriver mouse;
    ScriptedInput input(script, &mouse);
    HashingDisplay display;
    SilentConsole console;
    NoIpxDriver ipx;
    EngineOptions options;
    options.dataFolder = folder;
    options.drawingPath = path;
    options.world = world;
    Engine engine(EngineBackends{xms, input, mouse, display, console, ipx, input}, options);
    bool restored = false;
    if (engine.start()) {
        if (!world) stageObjects(engine.state().objects);
        if (!snapshot.empty()) restored = engine.restoreSnapshot(snapshot) == SnapshotStatus::Restored;
        for (int frame = 0; frame < maxFrames && engine.runFrame(); ++frame) checkPlayer(engine.state());
        if (snapshotOut) *snapshotOut = engine.saveSnapshot();
    }
    return RunOutcome{display.hash, engine.exitStatus(), restored};
}

ReplayScript parseTour() {
    // MS DX DY BUTTONS KEYS: walk and turn while the pointer moves onto the
    // object, press on it, turn with the right button held and relief off,
    // press on the floor with relief on (the drop lands a frame later) while
    // stepping sideways.
    static constexpr const char* kTour =
        "16 64 90 0 17\n"
        "16 0 42 0 16\n"
        "16 0 0 1 17\n"
        "16 40 0 2 18,49\n"
        "40 0 0 1 30,48\n"
        "40 0 0 1 32\n";
    ReplayScript script;
    if (parseReplayScript(kTour, script)) std::abort();
    return script;
}

}  // namespace

DataFolder::DataFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/cellview-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("cellview fuzz: mkdtemp");
        std::abort();
    }
    path_ = pattern;
    std::string error;
    if (!writeDataFiles(generateDefaultData(), path_, error)) {
        std::fprintf(stderr, "cellview fuzz: %s\n", error.c_str());
        std::abort();
    }
}

DataFolder::~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void DataFolder::write(const char* name, const uint8_t* data, size_t size) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        std::fprintf(stderr, "cellview fuzz: cannot write %s\n", (path_ / name).c_str());
        std::abort();
    }
}

const ReplayScript& tourScript() {
    static const ReplayScript tour = parseTour();
    return tour;
}

bool runBothWays(const std::filesystem::path& folder, const ReplayScript& script, int maxFrames,
                 const std::shared_ptr<const WorldFile>& world, std::span<const uint8_t> snapshot) {
    const RunOutcome fast = runOnce(folder, script, maxFrames, DrawingPath::Fast, world, snapshot);
    const RunOutcome plain = runOnce(folder, script, maxFrames, DrawingPath::Plain, world, snapshot);
    if (!(fast == plain)) {
        std::fprintf(stderr, "cellview fuzz: the fast and the plain drawing paths differ (status %d/%d)\n",
                     fast.exitStatus, plain.exitStatus);
        std::abort();
    }
    return fast.restored;
}

std::vector<uint8_t> snapshotAfter(const std::filesystem::path& folder, const ReplayScript& script, int frames) {
    std::vector<uint8_t> snapshot;
    runOnce(folder, script, frames, DrawingPath::Fast, nullptr, {}, &snapshot);
    return snapshot;
}

}  // namespace cellview::fuzz
