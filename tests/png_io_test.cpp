// Reading the PNG kinds image editors save: grey, grey with alpha, 16-bit,
// palettes below 8 bits, interlaced; and the size check before decoding.
#include <gtest/gtest.h>

#include <cstdio>

#include <png.h>

#include "common/png_io.h"
#include "platform/files/os_files.h"
#include "support/test_support.h"

namespace cellview {
namespace {

using testing::ScratchFolder;

// Checks what readPng makes of PNG kinds the project's own encoder tests do not cover. A RawPng
// gives the header fields and the packed row bytes of a tiny picture, writeRaw turns it into a
// file, and readBack decodes that file from a scratch folder. Palette pictures come back as one
// index per pixel, the others as four RGBA bytes per pixel. The expected bytes are worked out by
// hand from the packed rows.
struct RawPng {
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool interlaced;
    std::vector<uint8_t> rows;  // packed as the format stores them
    std::vector<uint8_t> entryAlpha = {};  // opacity of the first palette entries (a tRNS chunk)
};

// Written with libpng itself, so the reader is tested against files it did
// not make.
void writeRaw(const std::filesystem::path& path, const RawPng& raw) {
    FILE* file = os::openStream(path, "wb");
    // A failed ASSERT leaves only this function, so the caller goes on and its read fails as well.
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(raw.width), static_cast<png_uint_32>(raw.height), raw.bitDepth,
                 raw.colourType, raw.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, 16> entries{};
    // Entry i is (16i, 255 - i, 7), so entry 15 has a red of 240, which the four-bit test looks
    // for.
    for (int i = 0; i < 16; ++i) entries[static_cast<size_t>(i)] = png_color{uint8_t(i * 16), uint8_t(255 - i), 7};
    // The palette and its opacities come before the pixels in a PNG, so both are set before
    // png_write_info writes those chunks.
    if (raw.colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, entries.data(), 16);
    if (!raw.entryAlpha.empty())
        png_set_tRNS(png, info, raw.entryAlpha.data(), static_cast<int>(raw.entryAlpha.size()), nullptr);
    png_write_info(png, info);
    // The row length comes from the data itself, so rows must hold whole rows of equal length: 81
    // bytes over 9 rows give 9.
    const size_t rowBytes = raw.rows.size() / static_cast<size_t>(raw.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < raw.height; ++y) rows.push_back(const_cast<png_bytep>(raw.rows.data() + y * rowBytes));
    // Takes the whole picture at once because libpng makes the seven passes of an interlaced file
    // itself, picking pixels from rows in plain order.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

DecodedPng readBack(const RawPng& raw) {
    ScratchFolder folder;
    writeRaw(folder.path() / "p.png", raw);
    DecodedPng image;
    std::string error;
    EXPECT_TRUE(readPng(folder.path() / "p.png", image, error)) << error;
    return image;
}

TEST(ReadPng, GreyBecomesOpaqueRgb) {
    const DecodedPng image = readBack({2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {10, 200}});
    EXPECT_FALSE(image.indexed);
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{10, 10, 10, 255, 200, 200, 200, 255}));
}

TEST(ReadPng, GreyWithAlphaKeepsItsAlpha) {
    const DecodedPng image = readBack({1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {90, 100}});
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{90, 90, 90, 100}));
}

TEST(ReadPng, SixteenBitComponentsKeepTheirHighByte) {
    // Components are stored high byte first. 0x12ff gives 0x12: the low byte is dropped, where
    // rounding would give 0x13.
    const DecodedPng image = readBack({1, 1, PNG_COLOR_TYPE_RGB, 16, false, {0x12, 0xff, 0x34, 0x01, 0xab, 0x80}});
    EXPECT_EQ(image.rgba, (std::vector<uint8_t>{0x12, 0x34, 0xab, 255}));
}

TEST(ReadPng, FourBitPaletteGivesOneIndexPerPixel) {
    // Two pixels share a byte, the left one in the high half: 0x1f is 1 and 15, 0x30 is 3 and four
    // bits of padding.
    const DecodedPng image = readBack({3, 1, PNG_COLOR_TYPE_PALETTE, 4, false, {0x1f, 0x30}});
    ASSERT_TRUE(image.indexed);
    EXPECT_EQ(image.indices, (std::vector<uint8_t>{1, 15, 3}));
    EXPECT_EQ(image.paletteSize, 16);
    EXPECT_EQ(image.palette[15 * 3], 240);
    EXPECT_FALSE(image.hasTransparency);
}

// Pixel art marks its background colour transparent in the palette itself.
TEST(ReadPng, PaletteEntriesKeepTheirOpacity) {
    // Opacity is given for entries 0 and 1 only; an entry beyond the list is opaque, so entry 2
    // reads 255.
    const DecodedPng image = readBack({2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 2}, {0, 100}});
    ASSERT_TRUE(image.indexed);
    EXPECT_TRUE(image.hasTransparency);
    EXPECT_EQ(image.indices, (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(image.paletteAlpha[0], 0);
    EXPECT_EQ(image.paletteAlpha[1], 100);
    EXPECT_EQ(image.paletteAlpha[2], 255);
}

TEST(ReadPng, InterlacedPictureComesOutInRowOrder) {
    RawPng raw{9, 9, PNG_COLOR_TYPE_PALETTE, 8, true, {}};
    // Nine pixels each way put some into all seven passes, and each row starts 9 values further
    // on, so rows out of order would show.
    for (int i = 0; i < 81; ++i) raw.rows.push_back(static_cast<uint8_t>(i % 16));
    EXPECT_EQ(readBack(raw).indices, raw.rows);
}

TEST(ReadPngOfSize, RefusesAnotherSizeNamingBoth) {
    ScratchFolder folder;
    writeRaw(folder.path() / "p.png", {3, 2, PNG_COLOR_TYPE_GRAY, 8, false, std::vector<uint8_t>(6, 1)});
    DecodedPng image;
    std::string error;
    EXPECT_TRUE(readPngOfSize(folder.path() / "p.png", 3, 2, image, error)) << error;
    // 2 x 3 has as many pixels as 3 x 2, so comparing areas would not be enough.
    EXPECT_FALSE(readPngOfSize(folder.path() / "p.png", 2, 3, image, error));
    EXPECT_EQ(error, (folder.path() / "p.png").string() + ": 3 x 2 pixels, needs 2 x 3");
}

}  // namespace
}  // namespace cellview
