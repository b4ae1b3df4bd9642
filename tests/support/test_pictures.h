// A set of pictures such as people bring to the engine, made procedurally so
// no outside file is needed: RGB textures with the statistics of photographs
// (brick, wood, leaves, stone, a sky) and a pixel-art page 4 with a
// 16-colour palette of its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cellview::testing {

struct TestPicture {
    std::string file;         // page_2.png ...
    std::string description;  // "brick", for tables
    bool pixelArt = false;
};

// The colour pictures of the set, in the order the tables list them.
const std::vector<TestPicture>& testPictureSet();

// 128 x 128 RGB, 3 bytes a pixel.
std::vector<uint8_t> brickPicture();
std::vector<uint8_t> woodPicture();
std::vector<uint8_t> foliagePicture();
std::vector<uint8_t> stonePicture();
std::vector<uint8_t> skyPicture();
// The heights of the brick wall: bricks high, mortar low (grey levels).
std::vector<uint8_t> brickHeights();

// Page 4 in pixel art: 128 x 128 colour numbers into `palette` (16 colours,
// 3 bytes each); colour 0 is transparent.
std::vector<uint8_t> pixelArtHudPage(std::vector<uint8_t>& palette);

// Writes the set into `folder` under the names import reads; page 4 as a
// 4-bit indexed PNG whose colour 0 is marked transparent.
void writeTestPictureSet(const std::filesystem::path& folder);

// An indexed PNG of `bitDepth` bits per pixel (1, 2, 4 or 8) whose first
// `transparentCount` palette entries are fully transparent.
void writeSmallIndexedPng(const std::filesystem::path& path, int width, int height, const uint8_t* numbers,
                          const std::vector<uint8_t>& palette, int bitDepth, int transparentCount);

}  // namespace cellview::testing
