// Import of painted pictures into the three data files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "art/default_data.h"

namespace cellview {

struct ImportReport {
    std::vector<std::string> notes;     // what was taken from the default data
    std::vector<std::string> warnings;  // accepted, but probably not meant
};

// Builds block.gfx, NORM.PAL and data.gfx from the pictures in IN (the
// names export writes). The palette comes from palette.txt when it is there,
// else from palette.png; indexed pictures keep their colour numbers, RGB ones
// are matched to the nearest colour, and a grey page_3.png gives its grey
// levels as the heights of the relief source. Whatever is not given comes from the
// default data. On any fault `error` names the file and what is wrong.
bool importPictures(const std::filesystem::path& in, DataFiles& files, ImportReport& report, std::string& error);

}  // namespace cellview
