// PNG files: indexed and RGB images in (through libpng), indexed, RGB, grey
// and RGBA images out (through png_encode).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/colour_components.h"

namespace cellview {

class OutputFolder;
class PngEncoder;

// Every picture is written whole under a temporary name and then put in
// place, so a failed write leaves any old file as it was; `error` then says
// "PATH: reason".

// width x height palette indices, row-major, written as an indexed PNG that
// carries the palette.
bool writeIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                     const RgbPalette& palette, std::string& error);
// The same picture as 8-bit RGB.
bool writeRgbPngFromIndices(const std::filesystem::path& path, int width, int height, const uint8_t* indices,
                            const RgbPalette& palette, std::string& error);
bool writeGreyPng(const std::filesystem::path& path, int width, int height, const uint8_t* grey, std::string& error);
// width x height pixels of four bytes: red, green, blue, alpha.
bool writeRgbaPng(const std::filesystem::path& path, int width, int height, const uint8_t* rgba, std::string& error);

// A 320 x 200 screen of colour indices with its six-bit colour table, as the
// RGB picture NAME in `folder`; false once anything in the folder failed.
bool writeScreenPng(OutputFolder& folder, const std::string& name, const uint8_t* screen,
                    const uint8_t* sixBitColours);
// The same with an encoder kept from one picture to the next, for runs that
// write a picture of every frame.
bool writeScreenPng(OutputFolder& folder, const std::string& name, const uint8_t* screen,
                    const uint8_t* sixBitColours, PngEncoder& encoder);

// The same pictures encoded in memory, for files written as a set.
bool encodeIndexedPng(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                      std::vector<uint8_t>& out, std::string& error);
bool encodeRgbPngFromIndices(int width, int height, const uint8_t* indices, const RgbPalette& palette,
                             std::vector<uint8_t>& out, std::string& error);
bool encodeGreyPng(int width, int height, const uint8_t* grey, std::vector<uint8_t>& out, std::string& error);

// A decoded image: palette indices when the file is indexed, else RGBA.
struct DecodedPng {
    int width = 0;
    int height = 0;
    bool indexed = false;
    bool grey = false;             // the file held grey levels (rgba then repeats them)
    std::vector<uint8_t> indices;  // indexed: width * height
    RgbPalette palette{};          // indexed: the file's palette (unused entries 0)
    int paletteSize = 0;
    std::array<uint8_t, 256> paletteAlpha{};  // indexed: each entry's opacity, 255 where the file gives none
    bool hasTransparency = false;  // indexed: some entry is given an opacity below 255
    std::vector<uint8_t> rgba;     // otherwise: width * height * 4
};
bool readPng(const std::filesystem::path& path, DecodedPng& image, std::string& error);
// As readPng, but a picture that is not width x height fails as soon as its
// header is read ("W x H pixels, needs ..."), before anything is decoded.
bool readPngOfSize(const std::filesystem::path& path, int width, int height, DecodedPng& image, std::string& error);

}  // namespace cellview
