// The PNG writer, read back through libpng: every colour kind it writes, one
// encoder reused across sizes (its buffers are kept), and a write that
// cannot be made.
#include <gtest/gtest.h>

#include "common/png_encode.h"
#include "common/png_io.h"
#include "support/test_support.h"

namespace cellview {
namespace {

using testing::ScratchFolder;

// Checks PngEncoder by a round trip: made-up pixels are written to a scratch folder as palette
// indices, RGB, grey and RGBA, then decoded with readPng and compared. Pixels and palette come
// from fixed formulas, so a failure repeats exactly. A write that cannot be made must return
// false, fill in the error text and leave the folder empty.
std::vector<uint8_t> pattern(size_t n, int seed) {
    std::vector<uint8_t> v(n);
    // Without the i >> 5 term the bytes would repeat every 256. With seed 13, byte 32 is (224 +
    // 13) ^ 1 = 236.
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed)) ^ (i >> 5));
    return v;
}

RgbPalette testPalette() {
    RgbPalette p{};
    // Entry e starts with 15e + 1 modulo 256. As 15 is odd, all 256 entries differ in their first
    // byte, so a wrong index shows as a wrong colour.
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 5 + 1);
    return p;
}

TEST(PngEncoder, EveryKindReadsBackAsWritten) {
    ScratchFolder folder;
    const RgbPalette palette = testPalette();
    PngEncoder encoder;
    // One encoder over several sizes: wide, one column, odd widths, one row.
    for (const auto& [w, h] : {std::pair{320, 200}, {1, 7}, {13, 3}, {5, 1}, {64, 64}}) {
        const std::vector<uint8_t> indices = pattern(static_cast<size_t>(w * h), w);
        const std::vector<uint8_t> rgba = pattern(static_cast<size_t>(w * h * 4), h);
        std::string error;
        // The five widths differ, so the width alone keeps the file names apart.
        const auto at = [&](const char* name) { return folder.path() / (name + std::to_string(w) + ".png"); };
        ASSERT_TRUE(encoder.write(at("i"), w, h, PngColour::Indexed, indices.data(), 1, palette.data(), error))
            << error;
        ASSERT_TRUE(encoder.writeRgbFromIndices(at("c"), w, h, indices.data(), palette.data(), error)) << error;
        ASSERT_TRUE(encoder.write(at("g"), w, h, PngColour::Grey, indices.data(), 1, nullptr, error)) << error;
        ASSERT_TRUE(encoder.write(at("a"), w, h, PngColour::Rgba, rgba.data(), 4, nullptr, error)) << error;

        // One image takes all four reads, so readPng has to replace what the read before left in
        // it.
        DecodedPng image;
        ASSERT_TRUE(readPng(at("i"), image, error)) << error;
        EXPECT_TRUE(image.indexed);
        EXPECT_EQ(image.indices, indices);
        EXPECT_EQ(image.palette, palette);

        ASSERT_TRUE(readPng(at("c"), image, error)) << error;
        // The file holds three bytes per pixel, but the reader hands out four.
        ASSERT_EQ(image.rgba.size(), indices.size() * 4);
        for (size_t i = 0; i < indices.size(); ++i)
            for (size_t k = 0; k < 3; ++k)
                ASSERT_EQ(image.rgba[i * 4 + k], palette[indices[i] * 3u + k]) << w << "x" << h << " pixel " << i;

        ASSERT_TRUE(readPng(at("g"), image, error)) << error;
        EXPECT_TRUE(image.grey);
        for (size_t i = 0; i < indices.size(); ++i) ASSERT_EQ(image.rgba[i * 4], indices[i]);

        ASSERT_TRUE(readPng(at("a"), image, error)) << error;
        EXPECT_EQ(image.rgba, rgba);
    }
}

TEST(PngEncoder, AFolderThatIsNotThereFailsAndLeavesNothing) {
    ScratchFolder folder;
    const std::filesystem::path path = folder.path() / "missing" / "p.png";
    const std::vector<uint8_t> grey(16, 9);
    std::string error;
    EXPECT_FALSE(PngEncoder().write(path, 4, 4, PngColour::Grey, grey.data(), 1, nullptr, error));
    // The message names the file asked for, never a temporary name.
    EXPECT_NE(error.find("p.png: "), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace cellview
