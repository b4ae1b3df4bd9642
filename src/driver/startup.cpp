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
    s.player.cellX = 2;
    s.player.cellY = 2;
    s.player.viewAngle = 0.0;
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
    placeObjects(s.objects, s.map, s.rng);
    buildShadeTables(r.tables, kShadeDivisor);
    s.player.posX = 1024;
    s.player.posY = 1024;
    timer_.startTimer();
    keyboard_.installKeyboard();
    s.player.compassSpin = 0.0;
    s.player.compassTarget = std::numbers::pi;
    s.player.compassAngle = std::numbers::pi;
    textureStore_.loadBlock(kReliefSourcePage, r.reliefMap.data());
    return true;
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
