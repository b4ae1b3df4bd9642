// The default data files: the pictures assembled in file order, and writing them out.
#include "art/default_data.h"

#include <cerrno>
#include <cstring>

#include "assets/asset_files.h"
#include "art/default_art.h"
#include "platform/system/file_calls.h"

namespace cellview {

DataFiles generateDefaultData() {
    using PageDrawer = void (*)(TexturePage&);
    // In block.gfx order: door, floor, wall, relief source, panel pictures,
    // spare wall, near sky, far sky, two spare walls.
    constexpr PageDrawer kPages[kTexturePageCount] = {
        art::drawDoor,       art::drawFloor,      art::drawStoneWall,  art::drawStoneHeights,  art::drawHudPage,
        art::drawMossyWall,  art::drawNearClouds, art::drawFarClouds,  art::drawSandstoneWall, art::drawTiledWall,
    };
    DataFiles files;
    files.texturePages.reserve(static_cast<size_t>(kTexturePageCount) * kPageBytes);
    for (PageDrawer draw : kPages) {
        TexturePage page;
        draw(page);
        files.texturePages.insert(files.texturePages.end(), page.texels.begin(), page.texels.end());
    }
    files.palette = art::makePalette();
    ScreenBuffer panel;
    art::drawPanel(panel);
    files.background.assign(panel.pixels.begin(), panel.pixels.end());
    return files;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = os::openForWriting(temporary, false);
    if (fd < 0) {
        error = temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const std::ptrdiff_t wrote = os::writeSome(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            error = temporary.string() + ": " + std::strerror(errno);
            os::closeFile(fd);
            os::removeFile(temporary);
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    if (!os::flushToDisk(fd) || os::closeFile(fd) != 0) {
        error = temporary.string() + ": " + std::strerror(errno);
        os::removeFile(temporary);
        return false;
    }
    if (!os::replaceFile(temporary, path)) {
        error = path.string() + ": " + std::strerror(errno);
        os::removeFile(temporary);
        return false;
    }
    return true;
}

bool writeDataFiles(const DataFiles& files, const std::filesystem::path& folder, std::string& error) {
    return writeFileAtomically(folder / kTexturePagesFile, files.texturePages, error) &&
           writeFileAtomically(folder / kPaletteFile, files.palette, error) &&
           writeFileAtomically(folder / kBackgroundFile, files.background, error);
}

}  // namespace cellview
