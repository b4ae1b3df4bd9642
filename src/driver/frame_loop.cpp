// One frame of the loop: compose the picture, measure the time, advance the
// world in fixed steps, move the pointer and the objects, present.
#include <cmath>
#include <cstdio>
#include <optional>

#include "driver/cell_order.h"
#include "driver/engine.h"
#include "render/compass_pass.h"
#include "render/fast_path.h"
#include "render/floor_pass.h"
#include "render/hud_page.h"
#include "render/icon_pass.h"
#include "render/sprite_pass.h"
#include "render/view_geometry.h"
#include "render/wall_pass.h"

namespace cellview {

namespace {

constexpr int kWallReach = 8;  // the wall pass covers 17 x 17 cells
// Sky units are 1/32 cell: posX div 128. The sky clock lowers skyX by one
// every 64 ms, which makes the sky drift.
constexpr int32_t kPositionPerSkyUnit = kPositionPerCell / kSkyUnitsPerCell;
constexpr int32_t kSkyDriftMs = 64;

}  // namespace

bool Engine::runFrame() {
    if (phase_ != RunPhase::Running) return false;
    EngineState& s = *state_;
    RenderResources& r = *render_;

    backends_.input.sampleFrameInput(keyboard_);
    switchRelief();
    r.limits.clear();
    r.counters = FrameCounters{};
    // The frame starts as the panel image.
    copyBytes(r.background.pixels.data(), r.backBuffer.pixels.data(), static_cast<uint16_t>(kScreenBytes));
    const ViewRotation rotation = viewRotationFor(s.player.viewAngle);
    s.loop.viewSin = rotation.viewSin;
    s.loop.viewCos = rotation.viewCos;
    const FrameView view = frameView();
    FastPath* fastPath = options_.drawingPath == DrawingPath::Fast ? fastPath_.get() : nullptr;
    PassContext ctx{r, textureStore_, view, fastPath};
    drawWalls(ctx);
    drawSkyAndFloor(ctx);
    applyDropRule(s.pointer, s.objects);
    listAndDrawSprites(ctx);
    measureTime();
    runSimulationSteps();
    drawCompassDial(ctx);
    applyParkRule(s.pointer, s.objects);
    drawParkedObjects(ctx);
    movePointer(ctx);
    applyPickRules(s.pointer, s.objects);
    video_.presentFrame(r.backBuffer.pixels.data());
    writeFrameRate();
    video_.screenReady();
    s.sprites.release();
    // Escape ends the run after the frame it was seen in has been presented.
    if (keyboard_.down(kScanEscape)) {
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
    return FrameView{.cellX = s.player.cellX,
                     .cellY = s.player.cellY,
                     .posX = s.player.posX,
                     .posY = s.player.posY,
                     .viewAngle = s.player.viewAngle,
                     .viewSin = s.loop.viewSin,
                     .viewCos = s.loop.viewCos,
                     .reliefEnabled = s.loop.reliefEnabled,
                     .pointerX = s.pointer.pointerX,
                     .pointerY = s.pointer.pointerY,
                     .leftButton = s.pointer.leftButton};
}

void Engine::drawWalls(PassContext& ctx) {
    forEachOffsetAround(kWallReach, [&](int dx, int dy) {
        drawWallCell(ctx, state_->map, static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    });
}

void Engine::drawSkyAndFloor(PassContext& ctx) {
    const PlayerState& p = state_->player;
    // Computed in 32 bits and passed on as their low 16.
    const int32_t skyX = p.cellX * kSkyUnitsPerCell + p.posX / kPositionPerSkyUnit - state_->loop.skyClock / kSkyDriftMs;
    const int32_t skyY = p.cellY * kSkyUnitsPerCell + p.posY / kPositionPerSkyUnit;
    drawCeiling(ctx, wrap16(skyX), wrap16(skyY));
    // Only the x of a frame without a pick says so; the y keeps the last
    // point picked, as the state lines show it.
    FloorPick& floorPick = state_->pointer.floorPick;
    floorPick.floorPickX = kNoFloorPick;
    if (const std::optional<FloorPick> picked = drawFloor(ctx)) floorPick = *picked;
}

void Engine::listAndDrawSprites(PassContext& ctx) {
    EngineState& s = *state_;
    for (int k = 0; k < kObjectCount; ++k) {
        const WorldObject& object = s.objects[static_cast<size_t>(k)];
        if (object.state != ObjectState::InWorld) continue;
        // Every object shows the same picture, its foot on the floor, as wide
        // in view units as the picture is in texels.
        const SpriteRequest request{.pickId = static_cast<int16_t>(-(k + 1)),
                                    .page = kHudPage,
                                    .worldX = object.x,
                                    .worldY = object.y,
                                    .lift = 0,
                                    .halfWidth = kObjectSprite.width,
                                    .texHeight = kObjectSprite.height,
                                    .texLeft = kObjectSprite.left,
                                    .texTop = kObjectSprite.top};
        addSprite(s.sprites, ctx.view, request);
    }
    s.pointer.pickedSpriteId = drawSprites(ctx, s.sprites);
}

void Engine::measureTime() {
    FrameLoopState& loop = state_->loop;
    timer_.stopTimer();
    loop.frameMs = timer_.msTicks();
    loop.pendingMs = add32(loop.pendingMs, timer_.msTicks());
    timer_.startTimer();
    // The sky moves by all the time measured, before the steps consume it.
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
        // A later icon lies on top, so its pick wins.
        const IconBlit icon = hudIcon(kObjectIcon, object.x, object.y, Opaque, static_cast<int16_t>(k + 1));
        if (drawIcon(ctx, icon)) s.pointer.pickedIconId = icon.pickId;
    }
    s.pointer.hoveredIconId = s.pointer.pickedIconId;
}

void Engine::movePointer(PassContext& ctx) {
    EngineState& s = *state_;
    s.pointer.savedPointerX = s.pointer.pointerX;
    s.pointer.savedPointerY = s.pointer.pointerY;
    updatePointer(s.pointer, mouse_);
    // The pointer itself picks nothing: the icon pick was read already.
    drawIcon(ctx, applyTurningAndChooseImage(s.pointer, s.player, s.objects));
}

// The figure is frames per second of the time the timer measured. A frame
// read as 0 ms has no rate of its own: it is counted into the next frame
// that reads a millisecond, and the figure shown meanwhile stays the last one.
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
