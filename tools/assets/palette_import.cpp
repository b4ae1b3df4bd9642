// Reading the palette of an import from its listing or its swatch.
#include "palette_import.h"

#include <algorithm>
#include <optional>

#include "colour_match.h"
#include "common/png_io.h"
#include "data_folder.h"
#include "palette_text.h"

namespace cellview {

namespace {

// Turns a palette given as a text listing, as a small picture, or as both into 768 component
// bytes. importPalette calls a reader for each input that is present, the listing first, and each
// reader fills its own array, so the two can be compared before one is chosen. A reader that fails
// sets the error and ends the import; disagreements and components above the scale only add
// warnings to the report. The caller's palette is written last, so a failed import leaves it as it
// was.
bool readListing(const std::filesystem::path& path, PaletteComponents& components, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, 0, bytes, error)) return false;
    if (parsePaletteText(std::string(bytes.begin(), bytes.end()), components, error)) return true;
    // The parser knows only line and colour numbers, so the path is put in front of its message
    // here.
    error = path.string() + ": " + error;
    return false;
}

bool readSwatch(const std::filesystem::path& path, PaletteComponents& components, std::string& error) {
    DecodedPng image;
    if (!readPngOfSize(path, kSwatchSide, kSwatchSide, image, error)) return false;
    for (size_t i = 0; i < 256; ++i) {
        const uint8_t* shown = image.rgba.data() + i * 4;
        // An indexed picture is read through its own palette, three bytes per entry: index 5 takes
        // bytes 15 to 17. The index is checked first, since the palette may hold fewer colours
        // than a byte can name.
        if (image.indexed) {
            const uint8_t index = image.indices[i];
            if (index >= image.paletteSize) {
                error = path.string() + ": pixel " + std::to_string(i) + " uses colour number " +
                        std::to_string(index) + ", which the picture's own palette does not hold";
                return false;
            }
            shown = image.palette.data() + static_cast<size_t>(index) * 3;
        }
        for (size_t k = 0; k < 3; ++k) components[i * 3 + k] = narrowComponent(shown[k]);
    }
    return true;
}

void warnAboveScale(const PaletteComponents& components, ImportReport& report) {
    const std::string finding = aboveScaleFinding(components.data());
    if (!finding.empty()) report.warnings.push_back(std::string(kPaletteListing) + ": " + finding);
}

void warnDisagreement(const PaletteComponents& listing, const PaletteComponents& swatch, ImportReport& report) {
    int differing = 0;
    int first = -1;
    for (size_t i = 0; i < 256; ++i) {
        for (size_t k = 0; k < 3; ++k) {
            // The listing may hold values up to 255 that show as 63, so it is capped before
            // comparing: 200 in the listing agrees with 63 in the swatch.
            if (std::min<uint8_t>(listing[i * 3 + k], 63) == swatch[i * 3 + k]) continue;
            if (first < 0) first = static_cast<int>(i);
            ++differing;
            // Leaving at the first unequal component counts colours, not components.
            break;
        }
    }
    if (differing > 0)
        report.warnings.push_back(std::string(kPaletteSwatch) + " differs from " + kPaletteListing + " in " +
                                  countOf(differing, "colour") + " (the first is colour " +
                                  std::to_string(first) + "); " + kPaletteListing + " is used");
}

}  // namespace

// `palette` must already hold at least 768 bytes, because the copy at the end doesn't grow it.
bool importPalette(const std::filesystem::path& in, std::vector<uint8_t>& palette, ImportReport& report,
                   std::vector<std::string>& missing, std::string& error) {
    std::optional<PaletteComponents> listing;
    std::optional<PaletteComponents> swatch;
    // The optional is filled only when the file is present, so an empty one means "not given" in
    // the steps below.
    if (isPresent(in / kPaletteListing) && !readListing(in / kPaletteListing, listing.emplace(), error)) return false;
    if (isPresent(in / kPaletteSwatch) && !readSwatch(in / kPaletteSwatch, swatch.emplace(), error)) return false;
    if (listing && swatch) warnDisagreement(*listing, *swatch, report);
    if (listing) warnAboveScale(*listing, report);
    const std::optional<PaletteComponents>& chosen = listing ? listing : swatch;
    if (!chosen) {
        missing.push_back(std::string(kPaletteListing) + " or " + kPaletteSwatch);
        // A missing palette isn't a failure here: the caller learns of it from `missing`.
        return true;
    }
    std::copy(chosen->begin(), chosen->end(), palette.begin());
    return true;
}

}  // namespace cellview
