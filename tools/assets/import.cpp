// Import of PNG pictures into block.gfx, NORM.PAL and data.gfx.
#include "import.h"

#include <algorithm>
#include <array>

#include "assets/asset_files.h"
#include "art/default_data.h"
#include "colour_match.h"
#include "common/png_io.h"
#include "data_folder.h"
#include "palette_import.h"
#include "render/render_context.h"

namespace cellview {

namespace {

// Alpha below one half on the hud page becomes colour 0, its transparent
// colour; opaque pixels there must never turn transparent.
constexpr int kOpaqueFrom = 128;

// How a page's texels are made from a picture that is not indexed.
enum class PaintedAs { Colours, ColoursOverTransparent, Heights };

PaintedAs paintedAs(int page) {
    if (page == kHudPage) return PaintedAs::ColoursOverTransparent;
    // The relief source is read as heights, not colours: a grey level is the
    // texel itself.
    if (page == kReliefSourcePage) return PaintedAs::Heights;
    return PaintedAs::Colours;
}

void noteForeignPalette(const DecodedPng& image, const RgbPalette& rgb, const std::string& name,
                        ImportReport& report) {
    std::array<bool, 256> used{};
    for (uint8_t index : image.indices) used[index] = true;
    int differing = 0;
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        const bool same = static_cast<int>(i) < image.paletteSize &&
                          std::equal(rgb.begin() + static_cast<long>(i * 3), rgb.begin() + static_cast<long>(i * 3 + 3),
                                     image.palette.begin() + static_cast<long>(i * 3));
        if (!same) ++differing;
    }
    if (differing > 0)
        report.warnings.push_back(name + ": " + std::to_string(differing) +
                                  " of the colour numbers it uses stand for other colours in its own palette; an "
                                  "indexed picture keeps its numbers, so it shows in the imported palette's colours");
}

void matchColours(const DecodedPng& image, const RgbPalette& rgb, bool zeroIsTransparent, uint8_t* out) {
    ColourMatcher anyColour(rgb, 0);
    ColourMatcher opaqueColour(rgb, 1);
    const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = image.rgba.data() + i * 4;
        if (!zeroIsTransparent)
            out[i] = anyColour.nearest(p[0], p[1], p[2]);
        else
            out[i] = p[3] < kOpaqueFrom ? 0 : opaqueColour.nearest(p[0], p[1], p[2]);
    }
}

// Reads IN/name into `out` (width * height colour numbers) when it is there;
// a missing picture leaves `out` as it is and is listed in `missing`.
bool importPicture(const std::filesystem::path& in, const std::string& name, int width, int height,
                   const RgbPalette& rgb, PaintedAs painted, uint8_t* out, ImportReport& report,
                   std::vector<std::string>& missing, std::string& error) {
    const std::filesystem::path path = in / name;
    if (!isPresent(path)) {
        missing.push_back(name);
        return true;
    }
    DecodedPng image;
    if (!readPngOfSize(path, width, height, image, error)) return false;
    if (image.indexed) {
        std::copy_n(image.indices.begin(), static_cast<size_t>(width) * static_cast<size_t>(height), out);
        // Heights have no colours to disagree about.
        if (painted != PaintedAs::Heights) noteForeignPalette(image, rgb, name, report);
    } else if (image.grey && painted == PaintedAs::Heights) {
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < pixels; ++i) out[i] = image.rgba[i * 4];
    } else {
        matchColours(image, rgb, painted == PaintedAs::ColoursOverTransparent, out);
    }
    return true;
}

bool importImages(const std::filesystem::path& in, DataFiles& files, ImportReport& report,
                  std::vector<std::string>& missing, std::string& error) {
    const RgbPalette rgb = widenColourTable(files.palette.data());
    for (int k = 0; k < kTexturePageCount; ++k) {
        uint8_t* page = files.texturePages.data() + static_cast<size_t>(k) * kPageBytes;
        if (!importPicture(in, pagePictureName(k), kPageSide, kPageSide, rgb, paintedAs(k), page, report, missing,
                           error))
            return false;
    }
    return importPicture(in, kBackgroundPicture, kScreenWidth, kScreenHeight, rgb, PaintedAs::Colours,
                         files.background.data(), report, missing, error);
}

}  // namespace

bool importPictures(const std::filesystem::path& in, DataFiles& files, ImportReport& report, std::string& error) {
    if (!requireFolder(in, error)) return false;
    files = generateDefaultData();
    // The bytes past the palette and the screen are never used; keep them 0.
    files.palette.back() = 0;
    files.background.back() = 0;
    std::vector<std::string> missing;
    if (!importPalette(in, files.palette, report, missing, error) || !importImages(in, files, report, missing, error))
        return false;
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
        report.notes.push_back("not given, taken from the default data: " + list);
    }
    return true;
}

}  // namespace cellview
