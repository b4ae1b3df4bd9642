// World file texts for tests: a solid border around open cells, edited cell
// by cell, with statements before and after the grid.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "world/world_file.h"

namespace cellview::testing {

struct WorldText {
    std::vector<std::string> head = {"cellview-world 1"};  // before the grid
    std::array<std::string, kMapSize> rows = openRows();
    std::vector<std::string> tail;  // after the grid

    void set(int x, int y, char c) { rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c; }
    // Solid cells from (x0, y0) to (x1, y1), both included.
    void wall(int x0, int y0, int x1, int y1, char c = '#');
    std::string text() const;
    // The line a grid row is on in text().
    int rowLine(int y) const { return static_cast<int>(head.size()) + 2 + y; }

    static std::array<std::string, kMapSize> openRows();
};

// Parses `text`, failing the test with the error when it is refused.
WorldFile parsedWorld(const std::string& text);

}  // namespace cellview::testing
