// The map editor's world, checked and written by the world-file code.
#include "host/web/web_world.h"

#include <cstring>

#include "common/colour_components.h"
#include "world/world_report.h"
#include "world/world_start.h"

namespace cellview {

namespace {

// Keeps the map editor's world as cells, start and listed objects, and turns it into a WorldFile
// whenever a question is asked of it. Checking, writing, warnings and drawing all pass through
// asWorldFile(), which sets problem_ on failure and clears it on success. Cell edits go into map_
// first and are rolled back if that check refuses them. A separate function expands the texture
// pages into pixels for the page.
constexpr size_t kMapCellBytes = sizeof(MapCell);

}  // namespace

WebWorld::WebWorld() { useGenerated(); }

void WebWorld::useGenerated() {
    const WorldFile generated = generatedWorldFile();
    map_ = generated.cells();
    start_ = generated.start;
    objects_.clear();
}

bool WebWorld::read(std::string_view text) {
    // Parsed into a local, so a failed parse leaves the edited world untouched.
    WorldFile world;
    if (const auto error = parseWorldFile(text, world)) {
        problem_ = std::to_string(error->lineNumber) + ": " + error->message;
        return false;
    }
    map_ = world.cells();
    start_ = world.start;
    objects_ = world.listedPlaces();
    problem_.clear();
    return true;
}

bool WebWorld::asWorldFile(WorldFile& world) {
    auto made = worldFromCells(map_, start_, objects_);
    if (!made) {
        problem_ = "the world holds a cell a world file cannot state";
        return false;
    }
    world = std::move(*made);
    // Named as the start line, so that a refusal speaks of the start the
    // editor set rather than of a default.
    world.start.line = 1;
    if (const auto error = checkWorld(world)) {
        problem_ = error->message;
        return false;
    }
    problem_.clear();
    return true;
}

bool WebWorld::check() {
    WorldFile world;
    return asWorldFile(world);
}

bool WebWorld::write() {
    WorldFile world;
    if (!asWorldFile(world)) return false;
    text_ = formatWorldFile(world, kWorldFileGuide);
    return true;
}

// Tries the whole batch at once, and falls back to one change at a time to find which ones to
// refuse. `changes` must hold count * 7 bytes.
int WebWorld::applyCellChanges(const uint8_t* changes, int count) {
    // Mostly the whole batch is allowed: one check then, not one per cell.
    const WorldMap unchanged = map_;
    bool inside = true;
    for (int i = 0; i < count && inside; ++i) {
        const uint8_t* change = changes + static_cast<size_t>(i) * kCellChangeBytes;
        // Bytes 65 and 1 give 65 + 256 = 321, which is row 5, column 1 of the 64-wide grid.
        const size_t index = change[0] | static_cast<size_t>(change[1]) << 8;
        inside = index < map_.cells.size();
        if (inside) std::memcpy(map_.cells[index].bytes.data(), change + 2, kMapCellBytes);
    }
    if (inside && check()) return 0;
    // The first pass may have written some or all of the cells, so the second must start from the
    // old map. There each change is judged on top of those accepted before it.
    map_ = unchanged;
    std::string firstRefusal;
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t* change = changes + static_cast<size_t>(i) * kCellChangeBytes;
        const size_t index = change[0] | static_cast<size_t>(change[1]) << 8;
        if (index >= map_.cells.size()) {
            ++refused;
            if (firstRefusal.empty()) firstRefusal = "a cell outside the grid";
            continue;
        }
        MapCell& cell = map_.cells[index];
        const MapCell before = cell;
        std::memcpy(cell.bytes.data(), change + 2, kMapCellBytes);
        if (check()) continue;
        cell = before;
        ++refused;
        // Saved at once, because the next successful check() clears problem_.
        if (firstRefusal.empty()) firstRefusal = problem_;
    }
    problem_ = firstRefusal;
    return refused;
}

// The returned text is rebuilt by each call, and problem_ is refreshed along the way.
const std::string& WebWorld::warnings() {
    warnings_.clear();
    WorldFile world;
    if (!asWorldFile(world)) return warnings_;
    for (const std::string& warning : reportWorld(world).warnings) warnings_ += warning + "\n";
    return warnings_;
}

const Canvas& WebWorld::draw(const PageColours& pages) {
    WorldFile world;
    // An unusable world is never handed over; should one be, the picture
    // shows the last usable one.
    if (asWorldFile(world)) picture_ = drawWorldMap(world, pages);
    return picture_;
}

PagePictures pagePictures(const uint8_t* texturePages, const uint8_t* sixBitPalette) {
    PagePictures pictures;
    const RgbPalette rgb = widenColourTable(sixBitPalette);
    pictures.rgba.resize(static_cast<size_t>(kTexturePageCount) * kPageBytes * 4);
    // One palette index becomes four bytes, so the ten 128 x 128 pages grow from 163840 bytes to
    // 655360.
    for (size_t i = 0; i < static_cast<size_t>(kTexturePageCount) * kPageBytes; ++i) {
        const uint8_t index = texturePages[i];
        // The palette holds three bytes per colour: index 5 reads entries 15, 16 and 17.
        for (size_t k = 0; k < 3; ++k) pictures.rgba[i * 4 + k] = rgb[index * 3u + k];
        pictures.rgba[i * 4 + 3] = 255;
    }
    pictures.colours = pageColours(texturePages, sixBitPalette);
    return pictures;
}

}  // namespace cellview
