// Import of PNG pictures into block.gfx, NORM.PAL and data.gfx.
#include "import.h"

#include <algorithm>

#include "art/default_data.h"
#include "colour_match.h"
#include "common/png_io.h"
#include "data_folder.h"
#include "import_plan.h"
#include "palette_import.h"
#include "picture_mapping.h"
#include "source_pictures.h"

namespace cellview {

namespace {

// Builds the data files by starting from the default data and painting the given pictures over it.
// importPictures settles the palette first, reads the pictures, picks a treatment for each and, if
// asked, makes a new palette before any texel is matched. `pictures` and `treatments` run in
// parallel, entry k of one belonging to entry k of the other. What happened on the way is gathered
// in the report.
PaletteComponents componentsOf(const std::vector<uint8_t>& palette) {
    PaletteComponents components{};
    // `palette` must hold at least as many bytes as there are components; anything after them is
    // left out.
    std::copy_n(palette.begin(), components.size(), components.begin());
    return components;
}

void noteMissing(const std::vector<std::string>& missing, ImportReport& report) {
    if (missing.empty()) return;
    std::string list;
    for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + name;
    report.notes.push_back("not given, taken from the default data: " + list);
}

// A given palette only serves to tell which pictures are indexed in it.
void noteUnusedPalette(const std::filesystem::path& in, const ImportOptions& options, ImportReport& report) {
    // With keepIndexed the given palette still decides which pictures keep their numbers, so it
    // does not go unused.
    if (!options.makePalette || options.keepIndexed) return;
    for (const char* name : {kPaletteListing, kPaletteSwatch})
        if (isPresent(in / name))
            report.notes.push_back(std::string(name) + ": not used, NORM.PAL is made from the pictures");
}

void makePalette(const std::vector<SourcePicture>& pictures, const std::vector<Treatment>& treatments,
                 DataFiles& files, ImportReport& report) {
    const PaletteRequest request = paletteRequest(pictures, treatments, componentsOf(files.palette));
    if (std::all_of(request.fixed.begin(), request.fixed.end(), [](bool fixed) { return fixed; }))
        report.notes.push_back("every ramp is used by a picture kept as it is, so the palette stays as it was and "
                               "the other pictures are matched to it");
    const PaletteComponents made = makeRampPalette(request);
    // Only the components are replaced; the byte after them keeps its 0.
    std::copy(made.begin(), made.end(), files.palette.begin());
}

void paintPictures(const std::vector<SourcePicture>& pictures, const std::vector<Treatment>& treatments,
                   const ImportOptions& options, DataFiles& files, ImportReport& report) {
    // The matcher takes its colours from files.palette here, so a made palette must already be in
    // place.
    ColourMatcher matcher(widenColourTable(files.palette.data()),
                          options.makePalette ? ColourMetric::Perceptual : ColourMetric::Rgb);
    for (size_t k = 0; k < pictures.size(); ++k) {
        const SourcePicture& p = pictures[k];
        // `texels` points into `files`, so each branch below writes straight into the result.
        uint8_t* texels = texelsOf(files, p);
        if (treatments[k] == Treatment::Keep) std::copy(p.numbers.begin(), p.numbers.end(), texels);
        if (treatments[k] == Treatment::Heights) copyGreyLevels(p, texels);
        if (treatments[k] == Treatment::Match) {
            matchPicture(p, matcher, texels);
            // This runs after the whole picture is matched, because a texel's neighbours must be
            // known before it can be called lone.
            if (options.makePalette && p.kind == PictureKind::Texture) joinLonePixels(p, matcher, texels);
        }
        // Default pictures that keep their numbers are not measured, nor are heights, which are
        // not colours.
        if (p.kind != PictureKind::Heights && (p.given || treatments[k] == Treatment::Match))
            report.differences.push_back(measureDifference(p, texels, matcher));
    }
}

}  // namespace

bool importPictures(const std::filesystem::path& in, const ImportOptions& options, DataFiles& files,
                    ImportReport& report, std::string& error) {
    if (!requireFolder(in, error)) return false;
    files = generateDefaultData();
    // The copy is taken before importPalette overwrites files.palette, so the default pictures can
    // still be read with the palette they belong to. From here on a failed import leaves `files`
    // partly changed.
    const DataFiles defaults = files;
    // The bytes past the palette and the screen are never used; keep them 0.
    files.palette.back() = 0;
    files.background.back() = 0;
    std::vector<std::string> missing;
    std::vector<std::string> paletteMissing;
    if (!importPalette(in, files.palette, report, paletteMissing, error)) return false;
    // A made palette is never missing.
    if (!options.makePalette) missing = paletteMissing;
    std::vector<SourcePicture> pictures;
    if (!readSourcePictures(in, defaults, widenColourTable(defaults.palette.data()),
                            widenColourTable(files.palette.data()), pictures, missing, error))
        return false;
    std::vector<Treatment> treatments;
    for (const SourcePicture& p : pictures) {
        treatments.push_back(treatmentOf(p, options));
        explainTreatment(p, treatments.back(), options, report);
    }
    // Treatments are chosen before this, against the imported palette, because the request needs
    // to know which pictures keep their numbers and so which ramps must not change.
    if (options.makePalette) makePalette(pictures, treatments, files, report);
    paintPictures(pictures, treatments, options, files, report);
    noteUnusedPalette(in, options, report);
    noteMissing(missing, report);
    return true;
}

}  // namespace cellview
