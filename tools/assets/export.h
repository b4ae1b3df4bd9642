// Export of data files as pictures people can look at and paint over.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "art/default_data.h"

namespace cellview {

// A file's name in its folder and its contents.
using NamedBytes = std::pair<std::string, std::vector<uint8_t>>;

// page_0.png ... page_9.png and background.png as indexed PNGs carrying the
// palette, palette.png (a 16 x 16 swatch, pixel i showing colour i),
// palette.txt, and relief.png: the relief map that page 3 gives, as a grey
// image; encoded in memory, to be written as a set.
bool encodePictures(const DataFiles& files, std::vector<NamedBytes>& pictures, std::string& error);

// The names export writes.
std::vector<std::string> exportedNames();

}  // namespace cellview
