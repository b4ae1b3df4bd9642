// What the drawing passes of one frame share: the buffers and tables they
// draw with, the texture store they fetch pages from, and the frame's view
// and pointer. The engine owns the resources; a test can build them bare.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/frame_buffers.h"
#include "render/lighting_tables.h"

namespace cellview {

class XmsBlockStore;
struct FastPath;

// What the passes drew this frame, for benchmarks and curious hosts.
struct FrameCounters {
    uint32_t columnsDrawn = 0;  // wall columns drawn, overdraw included
    uint32_t facesDrawn = 0;    // wall faces with at least one column drawn
    uint32_t pagesDrawn = 0;    // bit p: a face of texture page p had a column drawn
};

// Which block of the texture store a working buffer holds (-1: unknown), and
// the store's generation when it was copied.
struct PageTag {
    int32_t block = -1;
    uint32_t storeGeneration = 0;
};

struct RenderResources {
    ScreenBuffer backBuffer;
    ScreenBuffer background;
    // The working page of the sprites, the compass and the icons.
    TexturePage texturePage;
    // The walls, the floor and the near sky each fetch into a page buffer of
    // their own: with every buffer remembering what it holds, a steady view
    // copies no page at all, where one shared buffer would be refilled by
    // every pass of every frame.
    TexturePage wallPage;
    TexturePage floorPage;
    TexturePage skyNearPage;
    // The relief map, fetched once before the first frame.
    TexturePage reliefMap;
    // The ceiling's second page (the far sky layer), kept for the whole run
    // instead of being allocated on every call.
    TexturePage skyFarPage;
    // Set by the page fetches only; anything else that writes a working
    // buffer resets its tag.
    PageTag texturePageTag;
    PageTag wallPageTag;
    PageTag floorPageTag;
    PageTag skyNearPageTag;
    PageTag skyFarPageTag;
    ColumnLimits limits;
    LightingTables tables;
    TextureRowOffsets textureRowOffset{};
    FrameCounters counters;
};

// The frame inputs the passes read, never write: the one channel through
// which a pass learns where the player stands and looks and where the
// pointer is.
struct FrameView {
    int16_t cellX = 0;
    int16_t cellY = 0;
    int16_t posX = 0;  // 0..4095 inside the cell
    int16_t posY = 0;
    double viewAngle = 0.0;
    // viewRotationFor(viewAngle), formed once per frame.
    int32_t viewSin = 0;
    int32_t viewCos = 65536;
    bool reliefEnabled = true;
    // The pointer as the renderer's picking tests see it.
    int16_t pointerX = 0;
    int16_t pointerY = 0;
    bool leftButton = false;
};

// How the passes draw. Plain looks every texel up through the tables as it
// goes and draws every sprite farthest first; Fast draws from prepared pages
// and tables, draws the sprites nearest first over a coverage mask and
// repeats a resting compass. Both give the same pictures and picks.
enum class DrawingPath : uint8_t { Plain, Fast };

struct PassContext {
    RenderResources& resources;
    XmsBlockStore& textureStore;
    const FrameView& view;
    // What the fast path keeps; none draws the plain way.
    FastPath* fastPath = nullptr;
};

// Texture pages with a fixed role.
inline constexpr int kDoorPage = 0;
inline constexpr int kFloorPage = 1;
inline constexpr int kHudPage = 4;
inline constexpr int kSkyNearPage = 6;
inline constexpr int kSkyFarPage = 7;

}  // namespace cellview
