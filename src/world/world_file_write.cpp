// Writing a world as its normalised text, and making a world file of a grid.
#include <algorithm>

#include "world/world_legend.h"

namespace cellview {

namespace {

// Characters for cells other than the two built-in kinds, in the order they
// are handed out: letters first, as people tend to choose them.
constexpr std::string_view kSpareSymbols =
    "DABCEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*=%@&$!?~^<>/|:;,-_'\"`()[]{}\\";

void appendLine(std::string& text, const std::string& line) {
    text += line;
    text += '\n';
}

// Turns free text into comment lines: "a\n\nb" becomes "# a", "#" and "# b". Empty text adds
// nothing, and a final line feed adds no extra line. The result must not be put between the grid
// statement and its rows, where it would be read as rows.
void appendComment(std::string& text, std::string_view comment) {
    size_t start = 0;
    while (start < comment.size()) {
        size_t end = comment.find('\n', start);
        if (end == std::string_view::npos) end = comment.size();
        const std::string_view line = comment.substr(start, end - start);
        appendLine(text, line.empty() ? "#" : "# " + std::string(line));
        start = end + 1;
    }
}

}  // namespace

// The numbers here (64, 63, 7, 101) are typed out, so a change to the constants or to the parser's
// rules has to be repeated in this text.
const char* const kWorldFileGuide =
    "A world for cellview: 64 rows of 64 cells, one character per cell.\n"
    "Row y = 0 is the top (north) row, column x = 0 the left (west); the border must be solid.\n"
    "\n"
    "legend C solid W N E S   C is a solid block; its faces toward -x (west), -y (north),\n"
    "                         +x (east) and +y (south) show texture pages W, N, E and S\n"
    "                         (W is 1 to 9, the others 0 to 9; page 0 is the door leaves')\n"
    "legend C open            C is an open cell\n"
    "legend C door KIND [OPENING [STATE]]\n"
    "                         C is an open cell with a door. Kinds 1 and 2 open and stay open;\n"
    "                         3 and 4 rattle open to 7 and fall shut, never letting anyone by.\n"
    "                         Kinds 1 and 3 are passed along x, 2 and 4 along y. OPENING is 0 (shut)\n"
    "                         to 63 (kinds 3 and 4: 7), STATE idle, opening or closing.\n"
    "'#' (solid 2 2 2 2) and '.' (open) mean that without a legend line.\n"
    "\n"
    "start X Y [FACING]       the start cell, facing east, north, west or south\n"
    "object X Y               where the next object stands, 64 units a cell (a cell's centre:\n"
    "                         x * 64 + 32); the rest of the 101 stand in random open cells\n"
    "Lines starting with # are comments, except the 64 rows after grid.";

// The reverse of the parser's readMeaning. It gives nothing for bytes that no legend line can
// express, so that a cell is not silently changed by being written and read again.
std::optional<std::string> describeCell(const MapCell& cell) {
    const auto& b = cell.bytes;
    if (cell.solid()) {
        for (size_t i = 0; i < 4; ++i)
            if (b[i] > 9) return std::nullopt;
        // solidCell writes 2 here, so another value would be lost on reading.
        if (b[4] != 2) return std::nullopt;
        return "solid " + std::to_string(b[0]) + " " + std::to_string(b[1]) + " " + std::to_string(b[2]) + " " +
               std::to_string(b[3]);
    }
    // An open cell keeps its door kind in byte 1, the opening in byte 3 and the state in byte 4; a
    // kind of 0 means no door.
    if (b[2] != 2) return std::nullopt;
    if (b[1] == 0) {
        if (b[3] != 2 || b[4] != 2) return std::nullopt;
        return std::string("open");
    }
    const int kind = b[1];
    const int top = kind >= 3 ? kRattleDoorTop : kDoorFullyOpen;
    if (kind > 4 || b[3] > top || b[4] > Closing) return std::nullopt;
    // The shortest form: a trailing default is left out.
    std::string text = "door " + std::to_string(kind);
    // STATE can only follow OPENING, so a state other than idle forces the opening out even when
    // it is 0. A shut idle door gives "door 1", a shut one that is opening "door 1 0 opening", and
    // one resting at 63 "door 1 63".
    if (b[3] != 0 || b[4] != Idle) text += " " + std::to_string(b[3]);
    if (b[4] != Idle) text += std::string(" ") + doorStateName(b[4]);
    return text;
}

std::string formatWorldFile(const WorldFile& world, std::string_view comment) {
    std::string text;
    appendLine(text, "cellview-world " + std::to_string(kWorldFormatVersion));
    appendComment(text, comment);
    const WorldStart& s = world.start;
    appendLine(text, "start " + std::to_string(s.x) + " " + std::to_string(s.y) + " " + facingName(s.facing));
    // A sorted copy makes the text independent of the order in which the legend was built, and
    // leaves the caller's world as it is.
    std::vector<LegendEntry> legend = world.legend;
    std::sort(legend.begin(), legend.end(),
              [](const LegendEntry& a, const LegendEntry& b) { return a.symbol < b.symbol; });
    // A cell that cannot be described is written as "?", which the parser refuses as a meaning.
    // Worlds from worldFromCells do not get here with one, as it rejects such cells.
    for (const LegendEntry& e : legend)
        appendLine(text, std::string("legend ") + e.symbol + " " + describeCell(e.cell).value_or("?"));
    appendLine(text, "grid");
    for (int y = 0; y < kMapSize; ++y)
        appendLine(text, std::string(world.grid.begin() + y * kMapSize, world.grid.begin() + (y + 1) * kMapSize));
    // The list's order is kept, because an object's number is its position in it.
    for (const ListedObject& o : world.objects)
        appendLine(text, "object " + std::to_string(o.place.x) + " " + std::to_string(o.place.y));
    return text;
}

// Gives each distinct cell one symbol, in the order the cells first appear. It returns nothing
// when a cell has no legend form or the symbols run out.
std::optional<WorldFile> worldFromCells(const WorldMap& map, const WorldStart& start,
                                        const std::vector<ObjectPlace>& objects) {
    WorldFile world;
    world.start = start;
    world.start.line = 0;
    for (const ObjectPlace& p : objects) world.objects.push_back(ListedObject{p, 0});
    size_t nextSpare = 0;
    for (size_t i = 0; i < map.cells.size(); ++i) {
        const MapCell& cell = map.cells[i];
        const auto known = std::find_if(world.legend.begin(), world.legend.end(),
                                        [&](const LegendEntry& e) { return e.cell.bytes == cell.bytes; });
        if (known != world.legend.end()) {
            world.grid[i] = known->symbol;
            continue;
        }
        if (!describeCell(cell)) return std::nullopt;
        char symbol = 0;
        // The built-in kinds keep '#' and '.', which kSpareSymbols leaves out, so a spare symbol
        // cannot clash with them.
        for (const LegendEntry& builtIn : builtInLegend())
            if (builtIn.cell.bytes == cell.bytes) symbol = builtIn.symbol;
        if (symbol == 0) {
            // There are 92 spare symbols, so a map may hold that many kinds of cell besides the
            // two built-in ones. The first gets 'D', the second 'A'.
            if (nextSpare >= kSpareSymbols.size()) return std::nullopt;
            symbol = kSpareSymbols[nextSpare++];
        }
        world.legend.push_back(LegendEntry{symbol, cell, 0});
        world.grid[i] = symbol;
    }
    return world;
}

}  // namespace cellview
