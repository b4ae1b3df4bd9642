// Reading the pictures of an import into one form, given or default.
#include "source_pictures.h"

#include <algorithm>
#include <array>

#include "assets/asset_files.h"
#include "data_folder.h"

namespace cellview {

namespace {

// Builds one record for each texture page and one for the background, from a PNG in the input
// folder or from the default data's texels, and brings both to the same form: four bytes a pixel
// with alpha 0 or 255. Both fill routines share one pixel writer and one transparency test. A
// record's page, kind and size must be set before either routine runs, since the pixel count and
// the test read them. For an indexed picture the count made here goes into the record: the
// distinct colour numbers in use whose colour differs from the current palette's.
int foreignNumbers(const std::vector<uint8_t>& numbers, const uint8_t* ownPalette, int ownSize,
                   const RgbPalette& current) {
    std::array<bool, 256> used{};
    for (uint8_t n : numbers) used[n] = true;
    int differing = 0;
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        // The size test comes first so that a number past the end of the picture's own palette is
        // not looked up there; it counts as differing. With ownSize 16, number 20 adds one,
        // however many pixels use it.
        const bool same = static_cast<int>(i) < ownSize &&
                          std::equal(current.begin() + static_cast<long>(i * 3),
                                     current.begin() + static_cast<long>(i * 3 + 3), ownPalette + i * 3);
        if (!same) ++differing;
    }
    return differing;
}

void setPixel(std::vector<uint8_t>& rgba, size_t i, const uint8_t* rgb, bool transparent) {
    std::copy_n(rgb, 3, rgba.begin() + static_cast<long>(i * 4));
    rgba[i * 4 + 3] = transparent ? 0 : 255;
}

// Page 4 of an indexed picture without transparency of its own keeps to the
// engine's numbers: 0 is transparent, and 223 and above see-through on the dial.
bool transparentPixel(const SourcePicture& p, size_t i, bool byAlpha, uint8_t alpha) {
    if (p.kind != PictureKind::Hud) return false;
    if (byAlpha) return alpha < kOpaqueFrom;
    // The test by number also needs the pixel's place: with a width of 256, i = 515 is column 3 of
    // row 2.
    return transparentByNumber(static_cast<int>(i % static_cast<size_t>(p.width)),
                               static_cast<int>(i / static_cast<size_t>(p.width)), p.numbers[i]);
}

void fromDecoded(const DecodedPng& image, const RgbPalette& current, SourcePicture& p) {
    p.indexed = image.indexed;
    p.grey = image.grey;
    p.rgba.assign(p.pixels() * 4, 0);
    if (!image.indexed) {
        for (size_t i = 0; i < p.pixels(); ++i)
            setPixel(p.rgba, i, image.rgba.data() + i * 4, transparentPixel(p, i, true, image.rgba[i * 4 + 3]));
        // Such a picture leaves `numbers` empty and `foreignNumbers` at 0, so look at `indexed`
        // before reading meaning into either.
        return;
    }
    p.numbers.assign(image.indices.begin(), image.indices.begin() + static_cast<long>(p.pixels()));
    p.foreignNumbers = foreignNumbers(p.numbers, image.palette.data(), image.paletteSize, current);
    for (size_t i = 0; i < p.pixels(); ++i) {
        const uint8_t n = p.numbers[i];
        // The colour comes from the picture's own palette, so a picture with foreign numbers still
        // shows its own colours.
        setPixel(p.rgba, i, image.palette.data() + static_cast<size_t>(n) * 3,
                 transparentPixel(p, i, image.hasTransparency, image.paletteAlpha[n]));
    }
}

// The default data's picture shows what the engine makes of it.
void fromDefaults(const uint8_t* texels, const RgbPalette& defaultRgb, const RgbPalette& current,
                  SourcePicture& p) {
    p.indexed = true;
    // The raw texels are kept here and judged for transparency; shownColour changes just the
    // colour written to `rgba`.
    p.numbers.assign(texels, texels + p.pixels());
    p.foreignNumbers = foreignNumbers(p.numbers, defaultRgb.data(), 256, current);
    p.rgba.assign(p.pixels() * 4, 0);
    for (size_t i = 0; i < p.pixels(); ++i)
        setPixel(p.rgba, i, defaultRgb.data() + static_cast<size_t>(shownColour(p.kind, p.numbers[i])) * 3,
                 transparentPixel(p, i, false, 255));
}

}  // namespace

bool readSourcePictures(const std::filesystem::path& in, const DataFiles& defaults, const RgbPalette& defaultRgb,
                        const RgbPalette& current, std::vector<SourcePicture>& pictures,
                        std::vector<std::string>& missing, std::string& error) {
    // `missing` is not emptied, so names are added after whatever the caller left in it.
    pictures.clear();
    // Runs one slot past the last page; that slot is the background, which therefore comes last.
    for (int slot = 0; slot <= kTexturePageCount; ++slot) {
        SourcePicture p;
        const bool background = slot == kTexturePageCount;
        p.page = background ? kBackgroundSlot : slot;
        p.name = background ? kBackgroundPicture : pagePictureName(slot);
        p.kind = background ? PictureKind::Background : pageKind(slot);
        p.width = background ? kScreenWidth : kPageSide;
        p.height = background ? kScreenHeight : kPageSide;
        const std::filesystem::path path = in / p.name;
        if (isPresent(path)) {
            DecodedPng image;
            // A file that is there but cannot be used ends the reading instead of giving way to
            // the default picture. `pictures` then holds just the slots before it.
            if (!readPngOfSize(path, p.width, p.height, image, error)) return false;
            p.given = true;
            fromDecoded(image, current, p);
        } else {
            missing.push_back(p.name);
            const uint8_t* texels = background ? defaults.background.data()
                                               : defaults.texturePages.data() + static_cast<size_t>(slot) * kPageBytes;
            fromDefaults(texels, defaultRgb, current, p);
        }
        pictures.push_back(std::move(p));
    }
    return true;
}

// Points into the storage of `files`, so the result must not outlive it. The background has to be
// picked out first, because its slot of -1 would give an offset before the first page.
uint8_t* texelsOf(DataFiles& files, const SourcePicture& picture) {
    if (picture.page == kBackgroundSlot) return files.background.data();
    return files.texturePages.data() + static_cast<size_t>(picture.page) * kPageBytes;
}

}  // namespace cellview
