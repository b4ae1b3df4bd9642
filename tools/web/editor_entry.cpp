// The map editor's entry points: plain C functions over one WebWorld the page
// owns. The page writes the world it edits into the buffers given here, then
// asks for a check, a refusal, the file's text or the map's picture.
#include <emscripten/emscripten.h>

#include <cstring>

#include "host/web/web_world.h"

using cellview::WebWorld;

namespace {

// One editor's world, and the buffers it shares with the page.
struct EditorHost {
    WebWorld world;
    std::vector<uint8_t> input;  // the text or the changes the page hands over
    cellview::PagePictures pages;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE EditorHost* cellview_editor_create() { return new EditorHost(); }
EMSCRIPTEN_KEEPALIVE void cellview_editor_destroy(EditorHost* host) { delete host; }

// A buffer of `size` bytes the page fills before calling read or apply.
EMSCRIPTEN_KEEPALIVE uint8_t* cellview_editor_input(EditorHost* host, int size) {
    host->input.assign(static_cast<size_t>(size), 0);
    return host->input.data();
}

// 20480 bytes: the 64 x 64 five-byte cells, row-major.
EMSCRIPTEN_KEEPALIVE uint8_t* cellview_editor_cells(EditorHost* host) {
    return host->world.map().cells.data()->bytes.data();
}
EMSCRIPTEN_KEEPALIVE void cellview_editor_set_start(EditorHost* host, int x, int y, int facing) {
    host->world.start() = cellview::WorldStart{x, y, static_cast<cellview::Facing>(facing & 3), 0};
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_start_x(EditorHost* host) { return host->world.start().x; }
EMSCRIPTEN_KEEPALIVE int cellview_editor_start_y(EditorHost* host) { return host->world.start().y; }
EMSCRIPTEN_KEEPALIVE int cellview_editor_start_facing(EditorHost* host) {
    return static_cast<int>(host->world.start().facing);
}
// The listed objects: `count` of them, set one by one.
EMSCRIPTEN_KEEPALIVE void cellview_editor_set_object_count(EditorHost* host, int count) {
    host->world.objects().assign(static_cast<size_t>(count < 0 ? 0 : count), cellview::ObjectPlace{});
}
EMSCRIPTEN_KEEPALIVE void cellview_editor_set_object(EditorHost* host, int k, int x, int y) {
    auto& objects = host->world.objects();
    if (k >= 0 && static_cast<size_t>(k) < objects.size()) objects[static_cast<size_t>(k)] = cellview::ObjectPlace{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_object_count(EditorHost* host) {
    return static_cast<int>(host->world.objects().size());
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_object_x(EditorHost* host, int k) {
    const auto& objects = host->world.objects();
    return k >= 0 && static_cast<size_t>(k) < objects.size() ? objects[static_cast<size_t>(k)].x : 0;
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_object_y(EditorHost* host, int k) {
    const auto& objects = host->world.objects();
    return k >= 0 && static_cast<size_t>(k) < objects.size() ? objects[static_cast<size_t>(k)].y : 0;
}

EMSCRIPTEN_KEEPALIVE void cellview_editor_use_generated(EditorHost* host) { host->world.useGenerated(); }
// Reads the text in the input buffer.
EMSCRIPTEN_KEEPALIVE int cellview_editor_read(EditorHost* host) {
    const std::string_view text(reinterpret_cast<const char*>(host->input.data()), host->input.size());
    return host->world.read(text) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_check(EditorHost* host) { return host->world.check() ? 1 : 0; }
// The changes in the input buffer; returns how many were refused.
EMSCRIPTEN_KEEPALIVE int cellview_editor_apply(EditorHost* host, int count) {
    if (static_cast<size_t>(count) * cellview::kCellChangeBytes > host->input.size()) return count;
    return host->world.applyCellChanges(host->input.data(), count);
}
EMSCRIPTEN_KEEPALIVE int cellview_editor_write(EditorHost* host) { return host->world.write() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* cellview_editor_text(EditorHost* host) { return host->world.text().c_str(); }
// One warning a line.
EMSCRIPTEN_KEEPALIVE const char* cellview_editor_warnings(EditorHost* host) { return host->world.warnings().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* cellview_editor_problem(EditorHost* host) { return host->world.problem().c_str(); }

// The pages from block.gfx (163840 bytes) and NORM.PAL (768 or more) laid
// one after the other in the input buffer.
EMSCRIPTEN_KEEPALIVE void cellview_editor_load_pages(EditorHost* host) {
    constexpr size_t kPagesBytes = 10 * cellview::kPageBytes;
    if (host->input.size() < kPagesBytes + 768) host->input.resize(kPagesBytes + 768, 0);
    const uint8_t* pages = host->input.data();
    host->pages = cellview::pagePictures(pages, pages + kPagesBytes);
}
// Ten 128 x 128 RGBA pictures.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_editor_page_pictures(EditorHost* host) { return host->pages.rgba.data(); }
// 768 x 768 RGBA: the map as `world picture` draws it, over the loaded pages.
EMSCRIPTEN_KEEPALIVE const uint8_t* cellview_editor_draw(EditorHost* host) {
    return host->world.draw(host->pages.colours).rgba();
}

}  // extern "C"
