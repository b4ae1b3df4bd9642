// The pictures an import works from: each page and the background, read from
// the picture folder when given, else taken from the default data, with what
// each pixel shows and, for indexed pictures, its colour numbers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "art/default_data.h"
#include "common/png_io.h"
#include "picture_roles.h"

namespace cellview {

inline constexpr int kBackgroundSlot = -1;  // `page` of the background picture

struct SourcePicture {
    std::string name;  // page_2.png, background.png
    int page = 0;      // 0..9, or kBackgroundSlot
    PictureKind kind = PictureKind::Texture;
    int width = 0;
    int height = 0;
    bool given = false;    // false: the default data's picture
    bool indexed = false;  // `numbers` holds its colour numbers
    bool grey = false;     // a grey picture: `rgba` repeats its levels
    std::vector<uint8_t> numbers;
    // Colour numbers it uses that its own palette gives other colours than the
    // current palette does; 0 means it is indexed in the current palette.
    int foreignNumbers = 0;
    // What it shows, 4 bytes a pixel; alpha is 0 (transparent) or 255, and is
    // only ever 0 on page 4.
    std::vector<uint8_t> rgba;
    size_t pixels() const { return static_cast<size_t>(width) * static_cast<size_t>(height); }
    bool transparent(size_t i) const { return rgba[i * 4 + 3] == 0; }
};

// Alpha below one half is transparent, so a painting's soft edges go one way
// or the other.
inline constexpr int kOpaqueFrom = 128;

// Reads page_0.png ... page_9.png and background.png from IN; pictures not
// given come from `defaults` as the engine shows them through `defaultRgb`, and
// are listed in `missing`. A picture of the wrong size, or not a PNG, fails
// with `error` naming it.
bool readSourcePictures(const std::filesystem::path& in, const DataFiles& defaults, const RgbPalette& defaultRgb,
                        const RgbPalette& current, std::vector<SourcePicture>& pictures,
                        std::vector<std::string>& missing, std::string& error);

// Where a picture's texels go in the data files.
uint8_t* texelsOf(DataFiles& files, const SourcePicture& picture);

}  // namespace cellview
