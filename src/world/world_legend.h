// The words of a world file's legend and the cell bytes they stand for,
// shared by its reader, its checks and its writer.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "world/doors.h"
#include "world/world_file.h"

namespace cellview {

// A solid block: byte 0 is the -x face's page and marks it solid, bytes 1..3
// the -y, +x and +y faces' pages; byte 4 is never read and holds 2, as the
// generated world's blocks do.
MapCell solidCell(const int pages[4]);
// An open cell without a door, byte for byte the generated world's.
MapCell openCell();
MapCell doorCell(int kind, int opening, DoorState state);

// '#' solid 2 2 2 2 and '.' open: the generated world's two kinds of cell.
const std::vector<LegendEntry>& builtInLegend();

bool isLegendKind(std::string_view word);
std::optional<Facing> facingNamed(std::string_view word);
std::optional<DoorState> doorStateNamed(std::string_view word);
const char* doorStateName(uint8_t state);

// An open cell without a door: where the player may start.
inline bool plainOpen(const MapCell& cell) { return !cell.solid() && cell.doorKind() == 0; }

}  // namespace cellview
