// Export of data files as PNG pictures.
#include "export.h"

#include <algorithm>
#include <vector>

#include "assets/asset_files.h"
#include "common/png_io.h"
#include "data_folder.h"
#include "palette_text.h"
#include "render/lighting_tables.h"

namespace cellview {

namespace {

bool writePages(const DataFiles& files, const RgbPalette& rgb, const std::filesystem::path& out,
                std::string& error) {
    for (int k = 0; k < kTexturePageCount; ++k) {
        const uint8_t* page = files.texturePages.data() + static_cast<size_t>(k) * kPageBytes;
        if (!writeIndexedPng(out / pagePictureName(k), kPageSide, kPageSide, page, rgb, error)) return false;
    }
    return true;
}

bool writePalette(const DataFiles& files, const RgbPalette& rgb, const std::filesystem::path& out,
                  std::string& error) {
    std::vector<uint8_t> swatch(kSwatchSide * kSwatchSide);
    for (size_t i = 0; i < swatch.size(); ++i) swatch[i] = static_cast<uint8_t>(i);
    if (!writeIndexedPng(out / kPaletteSwatch, kSwatchSide, kSwatchSide, swatch.data(), rgb, error)) return false;
    const std::string listing = formatPaletteText(files.palette.data());
    return writeFileAtomically(out / kPaletteListing, std::vector<uint8_t>(listing.begin(), listing.end()), error);
}

bool writeRelief(const DataFiles& files, const std::filesystem::path& out, std::string& error) {
    TexturePage source;
    TexturePage relief;
    std::copy_n(files.texturePages.data() + static_cast<size_t>(kReliefSourcePage) * kPageBytes, kPageBytes,
                source.data());
    buildReliefMap(source, relief);
    return writeGreyPng(out / kReliefPicture, kPageSide, kPageSide, relief.data(), error);
}

}  // namespace

bool exportDataFiles(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error) {
    DataFiles files;
    if (!readDataFiles(folder, files, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        error = out.string() + ": cannot make the folder (" + ec.message() + ")";
        return false;
    }
    const RgbPalette rgb = widenColourTable(files.palette.data());
    return writePages(files, rgb, out, error) &&
           writeIndexedPng(out / kBackgroundPicture, kScreenWidth, kScreenHeight, files.background.data(), rgb,
                           error) &&
           writePalette(files, rgb, out, error) && writeRelief(files, out, error);
}

}  // namespace cellview
