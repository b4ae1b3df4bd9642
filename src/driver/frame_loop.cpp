// One frame of the loop: compose the picture, measure the time, advance the
// world in fixed steps, move the pointer and the objects, present.
#include <cmath>
#include <cstdio>

#include "driver/engine.h"
#include "render/compass_pass.h"
#include "render/floor_pass.h"
#include "render/icon_pass.h"
#include "render/sprite_pass.h"
#include "render/view_geometry.h"
#include "render/wall_pass.h"
#include "render/prepared_textures.h"

namespace cellview {

namespace {

constexpr int kWallReach = 8;      // the wall pass covers 17 x 17 cells
constexpr int32_t kStepMs = 8;

// Visits the offsets (dx, dy), |dx|, |dy| <= reach, once each in the order
// (0,0), (0,1), (0,-1), ..., (1,0), (-1,0), (1,1), (-1,1), (1,-1), (-1,-1), ...
template <typename Visit>
void forEachOffsetAround(int reach, Visit visit) {
    for (int dx = 0; dx <= reach; ++dx) {
        for (int dy = 0; dy <= reach; ++dy) {
            visit(dx, dy);
            if (dx > 0) visit(-dx, dy);
            if (dy > 0) visit(dx, -dy);
            if (dx > 0 && dy > 0) visit(-dx, -dy);
        }
    }
}

}  // namespace

bool Engine::runFrame() {
    if (phase_ != RunPhase::Running) return false;
    EngineState& s = *state_;
    RenderResources& r = *render_;

    backends_.input.sampleFrameInput(keyboard_);
    switchRelief();                                            // 1
    s.pointer.pickedSpriteId = 0;                              // 2
    r.limits.clear();                                          // 3
    r.counters = FrameCounters{};
    copyBytes(r.background.pixels.data(), r.backBuffer.pixels.data(), static_cast<uint16_t>(kVideoBytes));  // 4
    const ViewRotation rotation = viewRotationFor(s.player.viewAngle);  // 5
    s.loop.viewSin = rotation.viewSin;
    s.loop.viewCos = rotation.viewCos;
    const FrameView view = frameView();
    PassContext ctx{r, textureStore_, view, options_.preparedTextures ? prepared_.get() : nullptr};
    drawWalls(ctx);                                            // 6
    drawSkyAndFloor(ctx);                                      // 7, 8
    applyDropRule(s.pointer, s.objects);                       // 9
    listAndDrawSprites(ctx);                                   // 10, 11
    measureTime();                                             // 12
    runSimulationSteps();                                      // 13
    drawCompassDial(ctx);                                      // 14
    applyParkRule(s.pointer, s.objects);                       // 15
    drawParkedObjects(ctx);                                    // 16
    movePointer(ctx);                                          // 17
    applyPickRules(s.pointer, s.objects);                      // 18
    video_.presentFrame(r.backBuffer.pixels.data());           // 19
    writeFrameRate();                                          // 20
    video_.screenReady();
    s.sprites.release();                                       // 21
    if (keyboard_.down(kScanEscape)) {                         // 22
        shutdown();
        return false;
    }
    return true;
}

void Engine::switchRelief() {
    // With both keys held, N wins.
    if (keyboard_.down(kScanB)) state_->loop.reliefEnabled = true;
    if (keyboard_.down(kScanN)) state_->loop.reliefEnabled = false;
}

FrameView Engine::frameView() const {
    const EngineState& s = *state_;
    return FrameView{s.player.cellX,      s.player.cellY,         s.player.posX,          s.player.posY,
                     s.player.viewAngle,  s.loop.viewSin,         s.loop.viewCos,         s.loop.reliefEnabled,
                     s.pointer.pointerX,  s.pointer.pointerY,     s.pointer.leftButton};
}

void Engine::drawWalls(PassContext& ctx) {
    forEachOffsetAround(kWallReach, [&](int dx, int dy) {
        drawWallCell(ctx, state_->map, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    });
}

void Engine::drawSkyAndFloor(PassContext& ctx) {
    const PlayerState& p = state_->player;
    // Sky units, 32 per cell; the sky clock lowers skyX by one every 64 ms.
    const int32_t skyX = p.cellX * 32 + p.posX / 128 - state_->loop.skyClock / 64;
    const int32_t skyY = p.cellY * 32 + p.posY / 128;
    drawCeiling(ctx, wrap16(skyX), wrap16(skyY), p.viewAngle);
    state_->pointer.floorPick.floorPickX = kNoFloorPick;
    drawFloor(ctx, static_cast<int16_t>(p.posX / 16), static_cast<int16_t>(p.posY / 16), p.viewAngle,
              state_->pointer.floorPick);
}

void Engine::listAndDrawSprites(PassContext& ctx) {
    EngineState& s = *state_;
    const auto camX = static_cast<int16_t>(s.player.posX / 16);
    const auto camY = static_cast<int16_t>(s.player.posY / 16);
    for (int k = 0; k < kObjectCount; ++k) {
        const WorldObject& object = s.objects[static_cast<size_t>(k)];
        if (object.state != ObjectState::InWorld) continue;
        const SpriteRequest request{static_cast<int16_t>(-(k + 1)), kHudPage, object.x, object.y, 0, 64, 16, 0, 64};
        addSprite(s.sprites, s.player.cellX, s.player.cellY, s.loop.viewSin, s.loop.viewCos, camX, camY, request);
    }
    drawSprites(ctx, s.sprites, s.pointer.pickedSpriteId);
}

void Engine::measureTime() {
    FrameLoopState& loop = state_->loop;
    timer_.stopTimer();
    loop.frameMs = timer_.msTicks();
    loop.pendingMs = add32(loop.pendingMs, timer_.msTicks());
    timer_.startTimer();
    loop.skyClock = add32(loop.skyClock, loop.pendingMs);
}

void Engine::runSimulationSteps() {
    EngineState& s = *state_;
    // Strictly more than one step's worth: exactly 8 pending waits.
    while (s.loop.pendingMs > kStepMs) simulationStep(s.player, s.map, s.mapRowOffset, keyboard_, s.loop.pendingMs);
}

void Engine::drawCompassDial(PassContext& ctx) {
    FrameLoopState& loop = state_->loop;
    const ViewRotation needle = viewRotationFor(state_->player.compassAngle);
    loop.compassSin = needle.viewSin;
    loop.compassCos = needle.viewCos;
    drawCompass(ctx, loop.compassSin, loop.compassCos);
}

void Engine::drawParkedObjects(PassContext& ctx) {
    EngineState& s = *state_;
    s.pointer.pickedIconId = 0;
    for (int k = 0; k < kObjectCount; ++k) {
        const WorldObject& object = s.objects[static_cast<size_t>(k)];
        if (object.state != ObjectState::OnPanel) continue;
        const IconBlit blit{static_cast<int16_t>(k + 1), kHudPage, 0, 80, 15, 15, object.x, object.y, Opaque};
        drawIcon(ctx, blit, s.pointer.pointerX, s.pointer.pointerY, s.pointer.pickedIconId);
    }
    s.pointer.hoveredIconId = s.pointer.pickedIconId;
}

void Engine::movePointer(PassContext& ctx) {
    EngineState& s = *state_;
    s.pointer.savedPointerX = s.pointer.pointerX;
    s.pointer.savedPointerY = s.pointer.pointerY;
    updatePointer(s.pointer, mouse_);
    const IconBlit image = applyTurningAndChooseImage(s.pointer, s.player, s.objects);
    // The pointer's own pick id is 0 and the icon pick was read already.
    int16_t ignoredPick = 0;
    drawIcon(ctx, image, s.pointer.pointerX, s.pointer.pointerY, ignoredPick);
}

// 1080 / frameMs (18.2 Hz ticks times 60, over the wrong base) would overstate
// the rate by 8 %; this prints the true rate. A frame read as 0 ms has no rate of its
// own: it is counted into the next frame that reads a millisecond, and the
// figure shown meanwhile stays the last one.
void Engine::writeFrameRate() {
    FrameLoopState& loop = state_->loop;
    ++loop.framesSinceReadout;
    if (loop.frameMs > 0) {
        const double rate = 1000.0 * loop.framesSinceReadout / loop.frameMs;
        char figure[32];
        std::snprintf(figure, sizeof figure, "%4.2f fps", rate);
        loop.readout = figure;
        loop.framesSinceReadout = 0;
    }
    text_.setTextColour(255);
    text_.gotoXY(1, 25);
    text_.write(loop.readout);
}

}  // namespace cellview
