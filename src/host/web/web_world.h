// The page's map editor's side of the world-file rules: the world being edited
// as the engine stores it (cells, start, listed objects), and the one reader,
// checker and writer every program uses for world files. The editor asks
// here whether a change keeps the world usable, so it can refuse one that
// would not load, and saves and plays exactly the text written here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/world_map_drawing.h"
#include "world/world_file.h"

namespace cellview {

// A change of one cell: its index (y * 64 + x), low byte first, then the
// cell's five bytes.
inline constexpr int kCellChangeBytes = 7;

class WebWorld {
public:
    // Starts as the generated world.
    WebWorld();

    // The world the page hands over: it writes these, then asks.
    WorldMap& map() { return map_; }
    WorldStart& start() { return start_; }
    std::vector<ObjectPlace>& objects() { return objects_; }

    // The generated world: its grid, the default start, no listed objects.
    void useGenerated();
    // Reads a world file's text; on success it becomes the world, otherwise
    // the world stays and problem() says "LINE: what is wrong".
    bool read(std::string_view text);
    // Whether the world is one every program would load; if not, problem()
    // says why.
    bool check();
    // The world file's text (with the format's guide as comments), or
    // false with problem() set when it is not usable.
    bool write();
    // Applies `count` changes (kCellChangeBytes each) in turn, each only if
    // the world stays usable. Returns how many were refused; problem() then
    // names the first refusal.
    int applyCellChanges(const uint8_t* changes, int count);

    // What `world check` warns of: legal, but probably not meant (doors that
    // lead into walls or never move, places the start cannot reach), one a
    // line; empty for an unusable world.
    const std::string& warnings();

    const std::string& problem() const { return problem_; }
    const std::string& text() const { return text_; }

    // The map drawn from above over `pages`; its pixels stay valid until the
    // next drawing.
    const Canvas& draw(const PageColours& pages);

private:
    bool asWorldFile(WorldFile& world);

    WorldMap map_;
    WorldStart start_;
    std::vector<ObjectPlace> objects_;
    std::string problem_;
    std::string text_;
    std::string warnings_;
    Canvas picture_{1, 1, Rgb{}};
};

// The texture pages as the editor shows them to choose from: their pictures
// through the palette and their mean colours.
struct PagePictures {
    std::vector<uint8_t> rgba;  // ten 128 x 128 pictures, one after another
    PageColours colours{};
};

// `texturePages`: block.gfx's ten pages; `sixBitPalette`: NORM.PAL's colours.
PagePictures pagePictures(const uint8_t* texturePages, const uint8_t* sixBitPalette);

}  // namespace cellview
