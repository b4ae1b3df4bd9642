// World files: a text that replaces the generated grid and, if it wants, the
// objects' places and the start cell. Text in, a checked world or the line
// that is wrong out; and a world back to its normalised text. No file access
// here, so the same rules serve the programs, the page and its map editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/map.h"
#include "world/objects.h"

namespace cellview {

// The exit status of a program whose world file is refused: the input's
// data is wrong, in the usual numbering of such statuses.
inline constexpr int kWorldRefusedStatus = 65;
inline constexpr int kWorldFormatVersion = 1;

enum class Facing : uint8_t { East, North, West, South };

// The view angle a facing stands for; east looks along +x, north along -y.
double facingAngle(Facing facing);
const char* facingName(Facing facing);

struct WorldStart {
    int x = 2;
    int y = 2;
    Facing facing = Facing::East;
    int line = 0;  // 0: not given, the default
};

// What one grid character stands for. `line` 0: a built-in meaning.
struct LegendEntry {
    char symbol = 0;
    MapCell cell;
    int line = 0;
};

struct ListedObject {
    ObjectPlace place;  // world units, 64 per cell
    int line = 0;
};

struct WorldFile {
    std::array<char, kMapSize * kMapSize> grid{};  // row-major: grid[y * 64 + x]
    std::vector<LegendEntry> legend;               // every character the grid may use
    WorldStart start;
    std::vector<ListedObject> objects;
    int gridLine = 0;  // the `grid` statement's line; row y is on gridLine + 1 + y

    char symbolAt(int x, int y) const { return grid[static_cast<size_t>(y * kMapSize + x)]; }
    const LegendEntry* meaningOf(char symbol) const;
    // The grid as the engine stores it. Precondition: every character has a
    // legend (as in every world checkWorld accepts).
    WorldMap cells() const;
    std::vector<ObjectPlace> listedPlaces() const;
};

struct WorldError {
    int lineNumber = 0;
    std::string message;
};

// Parses and checks the whole text; the first thing wrong is the error.
std::optional<WorldError> parseWorldFile(std::string_view text, WorldFile& world);

// The rules every world must keep, because the engine relies on them: each
// character has a meaning, the border ring is solid, the start is an open
// cell without a door, at most 101 objects and each in an open cell.
std::optional<WorldError> checkWorld(const WorldFile& world);

// The normalised text: the format line, `comment` as comment lines, the
// start, the legend sorted by character, the grid, the objects. Parsing it
// gives the same world.
std::string formatWorldFile(const WorldFile& world, std::string_view comment = {});

// What a world file says about its own format, as comment lines for whoever
// opens one to make a world of their own (the exported and the saved ones).
extern const char* const kWorldFileGuide;

// One legend line's meaning for a cell ("solid 2 2 2 2", "door 2 2 closing"),
// or nothing when the format cannot state the cell.
std::optional<std::string> describeCell(const MapCell& cell);

// A world file for a grid the engine holds: '#' and '.' for the built-in
// blocks and open cells, other characters for the rest. Nothing when the
// grid holds a cell the format cannot state, or more kinds than characters.
std::optional<WorldFile> worldFromCells(const WorldMap& map, const WorldStart& start,
                                        const std::vector<ObjectPlace>& objects);

}  // namespace cellview
