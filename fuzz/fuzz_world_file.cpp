// Fuzz target: the input is a world file. A refused one names a line of the
// input; an accepted one reads back the same from its normalised text, keeps
// its border solid and its start open, and runs a few frames of walking,
// turning and pressing with the player never leaving the open cells.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine_run.h"
#include "world/world_file.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "cellview fuzz: %s\n", what);
    std::abort();
}

int lineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) lines += c == '\n';
    return lines;
}

void checkAccepted(const cellview::WorldFile& world) {
    using cellview::kMapSize;
    const cellview::WorldMap map = world.cells();
    for (int i = 0; i < kMapSize; ++i) {
        require(map.at(i, 0).solid() && map.at(i, kMapSize - 1).solid(), "an open cell in the north or south border");
        require(map.at(0, i).solid() && map.at(kMapSize - 1, i).solid(), "an open cell in the west or east border");
    }
    const cellview::MapCell& start = map.at(world.start.x, world.start.y);
    require(!start.solid() && start.doorKind() == 0, "the start is not an open cell without a door");
    const std::string text = cellview::formatWorldFile(world);
    cellview::WorldFile again;
    require(!cellview::parseWorldFile(text, again), "the normalised text is refused");
    require(cellview::formatWorldFile(again) == text, "the normalised text reads back otherwise");
    require(std::memcmp(again.cells().cells.data(), map.cells.data(), sizeof(map.cells)) == 0,
            "the normalised text gives other cells");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const cellview::fuzz::DataFolder folder;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto world = std::make_shared<cellview::WorldFile>();
    if (auto error = cellview::parseWorldFile(text, *world)) {
        require(error->lineNumber >= 1 && error->lineNumber <= lineCount(text), "a refusal names no line of the input");
        require(!error->message.empty(), "a refusal says nothing");
        return 0;
    }
    checkAccepted(*world);
    cellview::fuzz::runBothWays(folder.path(), cellview::fuzz::tourScript(), 6, world);
    return 0;
}
