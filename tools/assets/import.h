// Import of painted pictures into the three data files.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "art/default_data.h"

namespace cellview {

struct ImportOptions {
    bool matchColours = false;  // indexed pictures are matched through their own palette
    bool makePalette = false;   // NORM.PAL is made from the pictures
    bool keepIndexed = false;   // pictures indexed in the palette already keep their numbers
};

// How far what the engine shows lies from what a picture shows, over the
// pixels the engine draws: OKLab distance times 100.
struct ColourDifference {
    std::string name;
    bool fromDefaults = false;  // a picture not given, remapped into a made palette
    size_t pixels = 0;
    double mean = 0.0;
    double high = 0.0;  // 95 in 100 pixels differ by no more
};

struct ImportReport {
    std::vector<std::string> notes;     // what was taken from the default data
    std::vector<std::string> warnings;  // accepted, but probably not meant
    std::vector<ColourDifference> differences;
};

// Builds block.gfx, NORM.PAL and data.gfx from the pictures in IN (the
// names export writes). The palette comes from palette.txt when it is there,
// else from palette.png, or is made from the pictures (`makePalette`);
// indexed pictures keep their colour numbers unless told otherwise, RGB ones
// are matched to the nearest colour, and a grey page_3.png gives its grey
// levels as the heights of the relief source. Whatever is not given comes
// from the default data. On any fault `error` names the file and what is
// wrong.
bool importPictures(const std::filesystem::path& in, const ImportOptions& options, DataFiles& files,
                    ImportReport& report, std::string& error);

}  // namespace cellview
