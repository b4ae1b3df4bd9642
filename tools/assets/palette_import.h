// Where an import takes its palette from: palette.txt, else palette.png.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "import.h"

namespace cellview {

// Fills the first 768 bytes of `palette` from IN/palette.txt when it is there,
// else from IN/palette.png (colour i is the colour shown at swatch pixel i:
// column i mod 16, row i div 16). Both are checked when both are given; the
// listing wins, and a swatch that disagrees with it is warned about. With
// neither, `palette` stays as it is and the palette is listed in `missing`.
bool importPalette(const std::filesystem::path& in, std::vector<uint8_t>& palette, ImportReport& report,
                   std::vector<std::string>& missing, std::string& error);

}  // namespace cellview
