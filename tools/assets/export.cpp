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

// A new, empty file of the set, to encode into.
std::vector<uint8_t>& added(std::vector<NamedBytes>& out, const std::string& name) {
    // The reference points into `out` and holds only until the next call, since growing the vector
    // may move its elements. Callers therefore finish filling one file before they add another.
    return out.emplace_back(name, std::vector<uint8_t>()).second;
}

bool encodePages(const DataFiles& files, const RgbPalette& rgb, std::vector<NamedBytes>& out, std::string& error) {
    for (int k = 0; k < kTexturePageCount; ++k) {
        // The pages lie back to back in one buffer, so page k starts at k * kPageBytes.
        const uint8_t* page = files.texturePages.data() + static_cast<size_t>(k) * kPageBytes;
        if (!encodeIndexedPng(kPageSide, kPageSide, page, rgb, added(out, pagePictureName(k)), error)) return false;
    }
    return encodeIndexedPng(kScreenWidth, kScreenHeight, files.background.data(), rgb, added(out, kBackgroundPicture),
                            error);
}

bool encodePalette(const DataFiles& files, const RgbPalette& rgb, std::vector<NamedBytes>& out, std::string& error) {
    std::vector<uint8_t> swatch(kSwatchSide * kSwatchSide);
    // The swatch has 16 * 16 = 256 pixels, so each byte value occurs once: colour 16 starts the
    // second row and colour 255 is the last pixel.
    for (size_t i = 0; i < swatch.size(); ++i) swatch[i] = static_cast<uint8_t>(i);
    if (!encodeIndexedPng(kSwatchSide, kSwatchSide, swatch.data(), rgb, added(out, kPaletteSwatch), error)) return false;
    const std::string listing = formatPaletteText(files.palette.data());
    added(out, kPaletteListing).assign(listing.begin(), listing.end());
    return true;
}

bool encodeRelief(const DataFiles& files, std::vector<NamedBytes>& out, std::string& error) {
    TexturePage source;
    TexturePage relief;
    std::copy_n(files.texturePages.data() + static_cast<size_t>(kReliefSourcePage) * kPageBytes, kPageBytes,
                source.data());
    // buildReliefMap works on TexturePage objects, so the source page is first copied out of the
    // flat buffer.
    buildReliefMap(source, relief);
    return encodeGreyPng(kPageSide, kPageSide, relief.data(), added(out, kReliefPicture), error);
}

}  // namespace

// The list is kept by hand beside the added() calls of the encoders; a picture added there must be
// named here too, or the two disagree.
std::vector<std::string> exportedNames() {
    std::vector<std::string> names;
    for (int k = 0; k < kTexturePageCount; ++k) names.push_back(pagePictureName(k));
    for (const char* name : {kBackgroundPicture, kPaletteSwatch, kPaletteListing, kReliefPicture})
        names.emplace_back(name);
    return names;
}

bool encodePictures(const DataFiles& files, std::vector<NamedBytes>& pictures, std::string& error) {
    const RgbPalette rgb = widenColourTable(files.palette.data());
    // Any earlier contents are dropped. On failure `pictures` keeps the files encoded so far plus
    // an entry for the one that failed, so it is a usable set only when this returns true.
    pictures.clear();
    return encodePages(files, rgb, pictures, error) && encodePalette(files, rgb, pictures, error) &&
           encodeRelief(files, pictures, error);
}

}  // namespace cellview
