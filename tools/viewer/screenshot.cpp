// Writing a screenshot.
#include "screenshot.h"

#include <cstdio>
#include <system_error>

#include "common/png_io.h"

namespace cellview {

bool saveScreenshot(ScreenshotNamer& namer, const VideoMemory& screen, const ColourTable& colours) {
    std::string error;
    const auto path = namer.reserve(error);
    // The reserved file is our own, created empty a moment ago: writing it is
    // no overwrite.
    if (path && writeRgbPngFromIndices(*path, 320, 200, screen.data(), widenColourTable(colours.data()), error)) {
        std::fprintf(stderr, "cellview: screenshot %s\n", path->filename().string().c_str());
        return true;
    }
    if (path) {
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
    }
    std::fprintf(stderr, "cellview: no screenshot: %s\n", error.c_str());
    return false;
}

}  // namespace cellview
