// Choosing how each picture is taken, and gathering the made palette's colours.
#include "import_plan.h"

#include <algorithm>
#include <map>

namespace cellview {

namespace {

// Decides for each picture whether its numbers are kept, its grey levels become heights or its
// colours are matched, and gathers what the palette maker needs. treatmentOf makes the choice from
// the picture and the options, and explainTreatment reports the cases a user may not expect.
// paletteRequest then reads the same choices: kept pictures reserve the ramps they show, and
// matched ones add weighted colours.
bool keptAsIndexed(const SourcePicture& p, const ImportOptions& o) {
    return o.keepIndexed && p.indexed && p.foreignNumbers == 0;
}

// Red goes in the high bits, so (1, 2, 3) becomes 0x010203 and a map sorts by red, then green,
// then blue.
uint32_t keyOf(const uint8_t* rgb) { return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2]; }

// The colours in a fixed order, so the palette comes out the same whatever
// order a hash table would have given.
void addSamples(const std::map<uint32_t, double>& weights, std::vector<ColourSample>& samples) {
    for (const auto& [key, weight] : weights)
        samples.push_back({labFromRgb(static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8),
                                      static_cast<uint8_t>(key)),
                           weight});
}

}  // namespace

Treatment treatmentOf(const SourcePicture& p, const ImportOptions& o) {
    if (p.kind == PictureKind::Heights) {
        // Heights have no colours to match.
        if (p.indexed) return Treatment::Keep;
        return p.grey ? Treatment::Heights : Treatment::Match;
    }
    // This comes before the test for default pictures, so with keepIndexed those also keep their
    // numbers when a palette is made, provided none of them is foreign.
    if (keptAsIndexed(p, o)) return Treatment::Keep;
    // Default pictures already have texel numbers; they need matching only when the palette under
    // them is made anew.
    if (!p.given) return o.makePalette ? Treatment::Match : Treatment::Keep;
    if (!p.indexed) return Treatment::Match;
    return o.matchColours || o.makePalette ? Treatment::Match : Treatment::Keep;
}

void explainTreatment(const SourcePicture& p, Treatment treatment, const ImportOptions& o, ImportReport& report) {
    if (!p.given || p.kind == PictureKind::Heights || !p.indexed) return;
    if (treatment == Treatment::Keep && p.foreignNumbers > 0)
        report.warnings.push_back(p.name + ": " + std::to_string(p.foreignNumbers) +
                                  " of the colour numbers it uses stand for other colours in its own palette; an "
                                  "indexed picture keeps its numbers, so it shows in the imported palette's colours "
                                  "(--match-colours matches its own colours instead)");
    if (treatment == Treatment::Match && p.foreignNumbers == 0 && !o.keepIndexed)
        report.notes.push_back(p.name + ": indexed in the palette already, matched again by its colours "
                               "(--keep-indexed keeps its numbers)");
}

PaletteRequest paletteRequest(const std::vector<SourcePicture>& pictures, const std::vector<Treatment>& treatments,
                              const PaletteComponents& current) {
    PaletteRequest request;
    request.current = current;
    std::map<uint32_t, double> colours, nearSky, farSky;
    for (size_t k = 0; k < pictures.size(); ++k) {
        const SourcePicture& p = pictures[k];
        // Heights are not seen as colours, so they neither add samples nor reserve a ramp,
        // whatever their treatment.
        if (p.kind == PictureKind::Heights) continue;
        std::vector<size_t> shown;
        for (size_t i = 0; i < p.pixels(); ++i) {
            const auto w = static_cast<size_t>(p.width);
            if (pixelRole(p.kind, static_cast<int>(i % w), static_cast<int>(i / w), p.transparent(i)).shown)
                shown.push_back(i);
        }
        if (treatments[k] == Treatment::Keep) {
            // One shown pixel is enough to fix its whole ramp.
            for (size_t i : shown) request.fixed[static_cast<size_t>(shownRamp(p.kind, p.numbers[i]))] = true;
            continue;
        }
        // Sky layers are gathered apart from the other colours, and from each other.
        auto& weights = p.kind == PictureKind::NearSky ? nearSky : p.kind == PictureKind::FarSky ? farSky : colours;
        // Each matched picture's weights add up to 1: with 1000 shown pixels, a colour on 250 of
        // them gets 0.25. With none shown the loop below does not run and the share goes unused.
        const double share = 1.0 / static_cast<double>(shown.size());
        for (size_t i : shown) weights[keyOf(p.rgba.data() + i * 4)] += share;
    }
    addSamples(colours, request.colours);
    addSamples(nearSky, request.nearSky);
    addSamples(farSky, request.farSky);
    return request;
}

}  // namespace cellview
