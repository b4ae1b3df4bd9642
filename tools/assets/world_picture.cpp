// Drawing the world picture.
#include "world_picture.h"

#include <fstream>

#include "art/default_data.h"
#include "common/png_io.h"
#include "data_folder.h"
#include "host/common/world_map_drawing.h"

namespace cellview {

namespace {

constexpr Rgb kRoute{60, 220, 255};

// A state line is a few hundred bytes; reading no further than this, an
// endless "line" (a link to /dev/zero) cannot fill memory.
constexpr size_t kLongestStateLine = 4096;

// The next line of `in`, without its end; false at the end of `in` or at a
// line longer than kLongestStateLine (`tooLong` then).
bool nextLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
        if (c == '\n') return true;
        if (line.size() == kLongestStateLine) {
            tooLong = true;
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    return !line.empty();
}

// The integer member `name` of a state line; false when it has none.
bool member(const std::string& line, const char* name, long& value) {
    const std::string key = std::string("\"") + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    value = std::strtol(line.c_str() + at + key.size(), &end, 10);
    return end != line.c_str() + at + key.size();
}

bool drawRoute(Canvas& canvas, const std::filesystem::path& route, std::string& error) {
    std::ifstream in(route);
    if (!in) {
        error = "cannot read the route " + route.string();
        return false;
    }
    std::string line;
    bool any = false;
    double lastX = 0, lastY = 0;
    const double scale = static_cast<double>(kMapPixelsPerCell) / 4096;
    bool tooLong = false;
    while (nextLine(in, line, tooLong)) {
        long cx = 0, cy = 0, px = 0, py = 0;
        if (!member(line, "cellX", cx) || !member(line, "cellY", cy) || !member(line, "posX", px) ||
            !member(line, "posY", py))
            continue;
        const double x = (cx * 4096.0 + px) * scale, y = (cy * 4096.0 + py) * scale;
        if (any) canvas.line(lastX, lastY, x, y, 2.0, kRoute);
        lastX = x;
        lastY = y;
        any = true;
    }
    if (tooLong) {
        error = route.string() + ": a line longer than any state line; not a route";
        return false;
    }
    if (!any) error = route.string() + " holds no state lines (cellview-replay --state writes them)";
    return any;
}

}  // namespace

bool drawWorldPicture(const WorldFile& world, const std::filesystem::path& dataFolder,
                      const std::filesystem::path& route, const std::filesystem::path& out, std::string& error,
                      bool& writeFailed) {
    writeFailed = false;
    DataFiles files;
    if (dataFolder.empty()) files = generateDefaultData();
    else if (!readDataFiles(dataFolder, files, error)) return false;
    bool routeDrawn = true;
    const Canvas canvas = drawWorldMap(world, pageColours(files.texturePages.data(), files.palette.data()),
                                       [&](Canvas& under) {
                                           if (!route.empty()) routeDrawn = drawRoute(under, route, error);
                                       });
    if (!routeDrawn) return false;
    writeFailed = !writeRgbaPng(out, canvas.width(), canvas.height(), canvas.rgba(), error);
    return !writeFailed;
}

}  // namespace cellview
