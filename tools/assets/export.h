// Export of data files as pictures people can look at and paint over.
#pragma once

#include <filesystem>
#include <string>

namespace cellview {

// page_0.png ... page_9.png and background.png as indexed PNGs carrying the
// palette, palette.png (a 16 x 16 swatch, pixel i showing colour i),
// palette.txt, and relief.png: the relief map that page 3 gives, as a grey
// image. OUT is made when missing.
bool exportDataFiles(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error);

}  // namespace cellview
