// World file texts for tests.
#include "support/world_text.h"

#include <gtest/gtest.h>

namespace cellview::testing {

// Builds world files as text from a walled box that tests edit, joins the parts in file order and
// parses the result.
std::array<std::string, kMapSize> WorldText::openRows() {
    std::array<std::string, kMapSize> rows;
    for (int y = 0; y < kMapSize; ++y) {
        const bool edge = y == 0 || y == kMapSize - 1;
        rows[static_cast<size_t>(y)] = edge ? std::string(kMapSize, '#') : "#" + std::string(kMapSize - 2, '.') + "#";
    }
    return rows;
}

void WorldText::wall(int x0, int y0, int x1, int y1, char c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) set(x, y, c);
}

std::string WorldText::text() const {
    std::string t;
    for (const std::string& line : head) t += line + "\n";
    t += "grid\n";
    for (const std::string& row : rows) t += row + "\n";
    for (const std::string& line : tail) t += line + "\n";
    return t;
}

WorldFile parsedWorld(const std::string& text) {
    WorldFile world;
    // The failure is not fatal: the caller still gets a world back.
    if (auto error = parseWorldFile(text, world)) ADD_FAILURE() << "line " << error->lineNumber << ": " << error->message;
    return world;
}

}  // namespace cellview::testing
