// Export of data files as PNG pictures.
#include "export.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/asset_files.h"
#include "common/png_io.h"
#include "render/lighting_tables.h"

namespace cellview {

namespace {

bool readWhole(const std::filesystem::path& path, size_t atLeast, std::vector<uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() < atLeast) {
        error = path.string() + ": " + std::to_string(bytes.size()) + " bytes, needs at least " +
                std::to_string(atLeast);
        return false;
    }
    return true;
}

}  // namespace

bool exportDataFiles(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error) {
    std::vector<uint8_t> pages;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> background;
    if (!readWhole(folder / kTexturePagesFile, static_cast<size_t>(kTexturePageCount) * kPageBytes, pages, error) ||
        !readWhole(folder / kPaletteFile, kPaletteRecordBytes, palette, error) ||
        !readWhole(folder / kBackgroundFile, kBackgroundRecordBytes, background, error))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const RgbPalette rgb = widenColourTable(palette.data());
    for (int k = 0; k < kTexturePageCount; ++k) {
        const std::string name = "page_" + std::to_string(k) + ".png";
        if (!writeIndexedPng(out / name, kPageSide, kPageSide, pages.data() + static_cast<size_t>(k) * kPageBytes, rgb,
                             error))
            return false;
    }
    if (!writeIndexedPng(out / "background.png", 320, 200, background.data(), rgb, error)) return false;
    std::vector<uint8_t> swatch(256);
    for (int i = 0; i < 256; ++i) swatch[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    if (!writeIndexedPng(out / "palette.png", 16, 16, swatch.data(), rgb, error)) return false;
    std::ofstream listing(out / "palette.txt");
    listing << "# index red green blue (VGA 0..63)\n";
    for (int i = 0; i < 256; ++i)
        listing << i << ' ' << int(palette[static_cast<size_t>(i) * 3]) << ' '
                << int(palette[static_cast<size_t>(i) * 3 + 1]) << ' ' << int(palette[static_cast<size_t>(i) * 3 + 2])
                << '\n';
    if (!listing) {
        error = (out / "palette.txt").string() + ": cannot be written";
        return false;
    }
    TexturePage page3;
    TexturePage relief;
    std::copy_n(pages.data() + static_cast<size_t>(kReliefSourcePage) * kPageBytes, kPageBytes, page3.data());
    buildReliefMap(page3, relief);
    return writeGreyPng(out / "relief.png", kPageSide, kPageSide, relief.data(), error);
}

}  // namespace cellview
