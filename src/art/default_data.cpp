// The default data files: the pictures assembled in file order, and writing them out.
#include "art/default_data.h"

#include "assets/asset_files.h"
#include "art/default_art.h"
#include "platform/files/safe_write.h"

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

std::vector<std::filesystem::path> dataFilePaths(const std::filesystem::path& folder) {
    return {folder / kTexturePagesFile, folder / kPaletteFile, folder / kBackgroundFile};
}

bool writeDataFiles(const DataFiles& files, const std::filesystem::path& folder, std::string& error) {
    const std::vector<std::filesystem::path> paths = dataFilePaths(folder);
    return replaceFiles({{paths[0], files.texturePages}, {paths[1], files.palette}, {paths[2], files.background}},
                        error);
}

}  // namespace cellview
