// Start-up and shutdown: the platform layers in their fixed order, the
// buffers, the world, the data files and the tables, then the frame loop;
// and back out again.
#include <numbers>

#include "driver/engine.h"
#include "render/lighting_tables.h"
#include "render/fast_path.h"

namespace cellview {

namespace {

constexpr int32_t kTextureBlockCount = 10;
constexpr int32_t kTextureBlockSize = kPageBytes;
constexpr const char* kNotEnoughXms = "Not enough XMS..\n";

// Call sites of the start-up allocations, reported by a heap stop.
constexpr uint16_t kHeapSegment = 0x0002;
enum : uint16_t {
    kSiteWorkPages = 0x0010,
    kSiteWorldMap = 0x0014,
    kSiteFrameBuffers = 0x0018,
    kSiteLightTables = 0x001C,
    kSiteColumnAndShade = 0x0020,
};

constexpr size_t kFrameBufferBytes = 64001;
constexpr size_t kLimitBufferBytes = 642;
constexpr size_t kShadeTableBytes = 25601;
constexpr size_t kDeltaTableBytes = 256 * kDeltaColumns;

}  // namespace

Engine::Engine(const EngineBackends& backends, EngineOptions options)
    : backends_(backends),
      options_(std::move(options)),
      state_(std::make_unique<EngineState>()),
      render_(std::make_unique<RenderResources>()),
      fastPath_(std::make_unique<FastPath>()),
      xms_(backends.xms),
      textureStore_(xms_, xmsPresent_),
      timer_(backends.clock),
      mouse_(backends.mouse),
      video_(backends.display),
      text_(backends.console, video_) {}

Engine::~Engine() {
    // A host that stops calling runFrame still takes the handlers down.
    if (phase_ == RunPhase::Running) {
        keyboard_.uninstallKeyboard();
        timer_.timerExitHook();
    }
}

bool Engine::takeHeap(size_t bytes, uint16_t site) {
    if (bytes > options_.heapBytes - heapUsed_) {
        stopWithRuntimeError(RuntimeError{kErrorHeapOverflow, ErrorSite{kHeapSegment, site}});
        return false;
    }
    heapUsed_ += bytes;
    return true;
}

void Engine::startPlatformLayers() {
    // Text output and the keyboard layer need no set-up until they are used.
    mouse_.resetMouse();
    xms_.reset();
    xmsPresent_ = xms_.xmsDetect();
    timer_.startUp();
    probeIpx(backends_.ipx, ipx_);
}

bool Engine::start() {
    EngineState& s = *state_;
    RenderResources& r = *render_;
    phase_ = RunPhase::Running;
    // The passes read the neighbours of cells near the player without
    // bounds checks; only a world with a solid border and an open start
    // keeps those reads inside the grid.
    if (options_.world && checkWorld(*options_.world)) {
        endRun(kWorldRefusedStatus);
        return false;
    }

    startPlatformLayers();
    if (!takeHeap(2 * static_cast<size_t>(kPageBytes), kSiteWorkPages)) return false;
    s.rng.randSeed = kWorldSeed;
    textureStore_.init(kTextureBlockCount, kTextureBlockSize);
    if (!textureStore_.allocated()) {
        text_.write(kNotEnoughXms);
        endRun(1);
        return false;
    }
    if (!takeHeap(sizeof(WorldMap), kSiteWorldMap)) return false;
    generateMap(s.map, s.rng);
    setUpWorld();
    video_.setVideoMode(kModeGraphics);
    fillMapRowOffsets(s.mapRowOffset);
    fillTextureRowOffsets(r.textureRowOffset);
    if (auto error = loadTexturePages(options_.dataFolder, r.texturePage, r.reliefMap, textureStore_)) {
        stopWithRuntimeError(*error);
        return false;
    }
    if (auto error = loadPalette(options_.dataFolder, s.paletteBuffer)) {
        stopWithRuntimeError(*error);
        return false;
    }
    placePlayerAtStart();
    if (!takeHeap(2 * kFrameBufferBytes, kSiteFrameBuffers)) return false;
    text_.routeThroughCharacterService();
    for (int i = 0; i < 256; ++i) {
        const auto at = [&](int k) { return static_cast<int16_t>(s.paletteBuffer[static_cast<size_t>(3 * i + k)]); };
        video_.setPaletteEntry(static_cast<int16_t>(i), at(0), at(1), at(2));
    }
    if (!takeHeap(2 * kDeltaTableBytes, kSiteLightTables)) return false;
    buildRampOffsetTable(r.tables);
    buildReliefLightTable(r.tables);
    if (auto error = loadBackground(options_.dataFolder, r.background)) {
        stopWithRuntimeError(*error);
        return false;
    }
    if (!takeHeap(2 * kLimitBufferBytes + 2 * kShadeTableBytes, kSiteColumnAndShade)) return false;
    placeObjects(s.objects, s.map, s.rng, listedObjects_);
    buildShadeTables(r.tables, kShadeDivisor);
    s.player.posX = 1024;
    s.player.posY = 1024;
    timer_.startTimer();
    keyboard_.installKeyboard();
    s.player.compassSpin = 0.0;
    // The needle rests pointing back along the view, whatever the start faces.
    s.player.compassTarget = std::numbers::pi + s.player.viewAngle;
    s.player.compassAngle = std::numbers::pi + s.player.viewAngle;
    textureStore_.loadBlock(kReliefSourcePage, r.reliefMap.data());
    return true;
}

// A world file replaces the generated cells only after the generator's 4096
// draws, so the objects it leaves to chance are drawn from the same state as
// in the generated world.
void Engine::setUpWorld() {
    if (!options_.world) return;
    state_->map = options_.world->cells();
    listedObjects_ = options_.world->listedPlaces();
}

void Engine::placePlayerAtStart() {
    const WorldStart start = options_.world ? options_.world->start : WorldStart{};
    PlayerState& p = state_->player;
    p.cellX = static_cast<int16_t>(start.x);
    p.cellY = static_cast<int16_t>(start.y);
    p.viewAngle = facingAngle(start.facing);
}

void Engine::stopWithRuntimeError(const RuntimeError& error) {
    // A stop takes the handlers down first, so nothing runs on behind the
    // report; the display and the texture store are left as they are, and
    // shutdown never runs.
    keyboard_.uninstallKeyboard();
    timer_.timerExitHook();
    text_.writeConsole(formatRuntimeError(error));
    endRun(error.code);
}

void Engine::endRun(int status) {
    timer_.timerExitHook();
    exitStatus_ = status;
    phase_ = RunPhase::Ended;
}

void Engine::shutdown() {
    keyboard_.uninstallKeyboard();
    textureStore_.release();
    video_.setVideoMode(kModeText);
    endRun(0);
}

}  // namespace cellview
