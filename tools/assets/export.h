// Export of data files as pictures people can look at.
#pragma once

#include <filesystem>
#include <string>

namespace cellview {

// page_0.png ... page_9.png and background.png as indexed PNGs carrying the
// palette, palette.png (a 16 x 16 swatch), palette.txt, and relief.png: the
// relief map that page 3 gives, as a grey image.
bool exportDataFiles(const std::filesystem::path& folder, const std::filesystem::path& out, std::string& error);

}  // namespace cellview
