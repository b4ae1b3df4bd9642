// The engine: every piece of state the system has, owned by one object, with
// the start-up sequence, one frame of the frame loop per call, and shutdown.
// A host builds it over its backends, calls start() once and then runFrame()
// until it returns false; exitStatus() is then the program's exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "driver/player.h"
#include "driver/pointer.h"
#include "platform/input_source.h"
#include "platform/ipx_probe.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/text_output.h"
#include "platform/texture_store.h"
#include "platform/timer.h"
#include "platform/video.h"
#include "platform/xms.h"
#include "render/render_context.h"
#include "render/sprite_pass.h"
#include "world/map.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/world_file.h"

namespace cellview {

enum class SnapshotStatus : int;

struct EngineBackends {
    XmsDriver& xms;
    TickSource& clock;
    MouseDriver& mouse;
    DisplayBackend& display;
    ConsoleSink& console;
    IpxDriver& ipx;
    InputSource& input;
};

struct EngineOptions {
    // Where block.gfx, NORM.PAL and data.gfx are read from.
    std::filesystem::path dataFolder = ".";
    // The conventional memory the start-up buffers may take; the default
    // never runs out.
    size_t heapBytes = std::numeric_limits<size_t>::max();
    // How the passes draw (see DrawingPath); the pictures are the same either way.
    DrawingPath drawingPath = DrawingPath::Fast;
    // The world to run on instead of the generated one; null: the generated
    // world. It must pass checkWorld (every parsed world does); start-up
    // refuses one that does not, with kWorldRefusedStatus.
    std::shared_ptr<const WorldFile> world;
};

// The frame loop's own state.
struct FrameLoopState {
    int32_t viewSin = 0;
    int32_t viewCos = 0;
    int32_t compassSin = 0;
    int32_t compassCos = 0;
    int32_t frameMs = 0;
    int32_t pendingMs = 0;
    int32_t skyClock = 0;
    bool reliefEnabled = true;
    // The frame-rate read-out: frames since the last reading that counted a
    // millisecond, and the text last shown.
    uint32_t framesSinceReadout = 0;  // unsigned, so an endless run of 0 ms frames only wraps
    std::string readout;
};

struct EngineState {
    RandomGenerator rng;
    WorldMap map;
    MapRowOffsets mapRowOffset{};
    ObjectTable objects{};
    PlayerState player;
    PointerState pointer;
    FrameLoopState loop;
    SpriteList sprites;
    PaletteBuffer paletteBuffer{};
};

enum class RunPhase { Created, Running, Ended };

class Engine {
public:
    Engine(const EngineBackends& backends, EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The start-up sequence. True when the frame loop may run; otherwise the
    // run has ended and exitStatus() says how.
    bool start();
    // One frame of the loop. False once the loop has ended (Escape held at the
    // end of the frame) and shutdown has run.
    bool runFrame();

    // The state every later frame depends on, between two frames of a
    // running engine (snapshot.h), and back: restored into an engine started
    // on the same data files and world, the next frames are the ones the
    // saved engine would have drawn. Empty when the engine is not running.
    std::vector<uint8_t> saveSnapshot();
    SnapshotStatus restoreSnapshot(std::span<const uint8_t> snapshot);

    RunPhase phase() const { return phase_; }
    int exitStatus() const { return exitStatus_; }

    EngineState& state() { return *state_; }
    const EngineState& state() const { return *state_; }
    RenderResources& render() { return *render_; }
    const RenderResources& render() const { return *render_; }
    KeyboardLayer& keyboard() { return keyboard_; }
    VideoLayer& video() { return video_; }
    const VideoLayer& video() const { return video_; }
    XmsBlockStore& textureStore() { return textureStore_; }
    const TimerLayer& timer() const { return timer_; }
    const IpxState& ipx() const { return ipx_; }

private:
    void startPlatformLayers();
    void setUpWorld();
    void placePlayerAtStart();
    bool takeHeap(size_t bytes, uint16_t site);
    void stopWithRuntimeError(const RuntimeError& error);
    void endRun(int status);
    void shutdown();

    // The frame's steps, in the order runFrame calls them.
    void switchRelief();
    FrameView frameView() const;
    void drawWalls(PassContext& ctx);
    void drawSkyAndFloor(PassContext& ctx);
    void listAndDrawSprites(PassContext& ctx);
    void measureTime();
    void runSimulationSteps();
    void drawCompassDial(PassContext& ctx);
    void drawParkedObjects(PassContext& ctx);
    void movePointer(PassContext& ctx);
    void writeFrameRate();

    EngineBackends backends_;
    EngineOptions options_;
    std::unique_ptr<EngineState> state_;
    std::unique_ptr<RenderResources> render_;
    std::unique_ptr<FastPath> fastPath_;

    XmsLayer xms_;
    bool xmsPresent_ = false;
    XmsBlockStore textureStore_;
    TimerLayer timer_;
    KeyboardLayer keyboard_;
    MouseLayer mouse_;
    VideoLayer video_;
    TextOutput text_;
    IpxState ipx_;

    std::vector<ObjectPlace> listedObjects_;
    size_t heapUsed_ = 0;
    RunPhase phase_ = RunPhase::Created;
    int exitStatus_ = 0;
};

}  // namespace cellview
