// cellview-assets export and import as programs: the round trip, colour
// matching of painted pictures, palette sources and refused inputs.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "assets/asset_files.h"
#include "colour_match.h"
#include "common/png_io.h"
#include "support/test_support.h"
#include "support/test_system.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::runCommand;
using testing::ScratchFolder;

// Takes data files through export and import and compares the bytes that come back, then feeds
// import painted, greyscale and spoilt pictures. Folders gives a test its data, picture and output
// folders and runs the tool between them. Two made-up sets of data serve as input: noisyData,
// where a lost or moved byte shows, and rampPalette, whose colours can be worked out by hand so
// that the tables below can name the expected number. The refusal tests also check that a failed
// run leaves the output folder as it found it.
const auto& assets = testing::runAssetsTool;

// Declared ahead because the painted pixel test uses it before its definition beside the spoilt
// inputs.
void writePng(const fs::path& path, int width, int height);

const auto& readBytes = testing::readFileBytes;

// Ramps brightening from black: ramp r lights red, green and blue by its bits,
// the others at half strength. Colour 0 and colour 32 are both black.
std::vector<uint8_t> rampPalette() {
    std::vector<uint8_t> palette(kPaletteRecordBytes, 0);
    for (int c = 0; c < 256; ++c) {
        const int ramp = c / 32;
        // Runs from 0 to 62, so it stays within the 63 a component may have. Colour 37 is in ramp
        // 1 with level 10: red is lit and the others are half, giving (10, 5, 5).
        const int level = (c % 32) * 2;
        for (int k = 0; k < 3; ++k)
            palette[static_cast<size_t>(c * 3 + k)] = static_cast<uint8_t>((ramp >> k) & 1 ? level : level / 2);
    }
    return palette;
}

// The seed is fixed, so each call gives the same bytes, and tests call it again for the expected
// values instead of keeping a copy.
DataFiles noisyData() {
    std::mt19937 random(7);
    DataFiles files;
    files.texturePages.resize(static_cast<size_t>(kTexturePageCount) * kPageBytes);
    for (uint8_t& b : files.texturePages) b = static_cast<uint8_t>(random());
    files.palette.resize(kPaletteRecordBytes);
    // Components stay within 0 to 63, as larger ones would make import warn.
    for (uint8_t& b : files.palette) b = static_cast<uint8_t>(random() % 64);
    files.background.resize(kBackgroundRecordBytes);
    for (uint8_t& b : files.background) b = static_cast<uint8_t>(random());
    // The unused last bytes, which import writes as 0.
    files.palette.back() = 0xa5;
    // Not 0 on purpose, so that the round trip can tell that import wrote 0 rather than copied the
    // byte.
    files.background.back() = 0x5a;
    return files;
}

// Returns void because ASSERT_TRUE needs that; a failure ends this helper, not the test that
// called it.
void writeData(const DataFiles& files, const fs::path& folder) {
    std::string error;
    ASSERT_TRUE(writeDataFiles(files, folder, error)) << error;
}

// The scratch folder is declared first because the paths are built from it. Just `data` is created
// here: export makes `pictures`, and a test that paints its own pictures has to create that folder
// itself.
struct Folders {
    ScratchFolder scratch;
    fs::path data = scratch.path() / "data";
    fs::path pictures = scratch.path() / "pictures";
    fs::path out = scratch.path() / "out";
    Folders() { fs::create_directories(data); }
    CommandResult exportData() { return assets("export " + data.string() + " " + pictures.string()); }
    CommandResult importPictures(const std::string& options = "") {
        return assets("import " + options + " " + pictures.string() + " " + out.string());
    }
};

// Default data and noise, with the palette from the listing or the swatch.
struct RoundTripCase {
    const char* name;
    bool defaultData;
    // When false, palette.txt is deleted after the export, so the palette has to come from the
    // colours of palette.png.
    bool keepListing;
};

// Googletest calls this to show the case by name in its messages instead of as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Exports a set of data, imports the pictures into another folder and compares all three files
// byte by byte.
TEST_P(RoundTrip, ExportThenImportGivesTheSameBytes) {
    Folders f;
    DataFiles files = GetParam().defaultData ? testing::defaultData() : noisyData();
    writeData(files, f.data);
    ASSERT_EQ(f.exportData().status, 0);
    if (!GetParam().keepListing) fs::remove(f.pictures / "palette.txt");
    const CommandResult result = f.importPictures();
    ASSERT_EQ(result.status, 0) << result.err;
    // Nothing missing, nothing to warn about: only the colour differences.
    EXPECT_EQ(result.out.find("not given"), std::string::npos) << result.out;
    // A palette that came back changed, or pictures that no longer agree with it, would show here
    // as a warning.
    EXPECT_EQ(result.out.find("warning"), std::string::npos) << result.out;
    DataFiles expected = files;
    // The last byte of these two records has no place in the pictures, so import cannot bring it
    // back and writes 0.
    expected.palette.back() = 0;
    expected.background.back() = 0;
    EXPECT_EQ(readBytes(f.out / kTexturePagesFile), expected.texturePages);
    EXPECT_EQ(readBytes(f.out / kPaletteFile), expected.palette);
    EXPECT_EQ(readBytes(f.out / kBackgroundFile), expected.background);
    // The default data keep those bytes 0 too, so their round trip is exact.
    if (GetParam().defaultData) {
        // `expected` differs from `files` at most in the last byte, so this holds just when that
        // byte was 0 from the start.
        EXPECT_EQ(files.palette, expected.palette);
        EXPECT_EQ(files.background, expected.background);
    }
}

// The last argument makes the case's name part of the test's name, so names must be unique and
// hold letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Data, RoundTrip,
                         ::testing::Values(RoundTripCase{"DefaultData", true, true},
                                           RoundTripCase{"Noise", false, true},
                                           RoundTripCase{"NoiseFromSwatch", false, false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Export, WritesThePicturesTheGuideNames) {
    Folders f;
    writeData(noisyData(), f.data);
    ASSERT_EQ(f.exportData().status, 0);
    DecodedPng image;
    std::string error;
    ASSERT_TRUE(readPng(f.pictures / "page_3.png", image, error)) << error;
    ASSERT_TRUE(image.indexed);
    const DataFiles files = noisyData();
    // Page 3 is exported as it stands in the file, before the relief filter; the filtered form is
    // the separate relief.png.
    EXPECT_TRUE(std::equal(image.indices.begin(), image.indices.end(), files.texturePages.begin() + 3 * kPageBytes));
    ASSERT_TRUE(readPng(f.pictures / "palette.png", image, error)) << error;
    EXPECT_EQ(image.width, 16);
    // The swatch has 16 colours a row, each pixel numbered by its place: 200 is row 12, column 8.
    EXPECT_EQ(image.indices[200], 200);
    ASSERT_TRUE(readPng(f.pictures / "relief.png", image, error)) << error;
    EXPECT_FALSE(image.indexed);
    const std::string listing = testing::readTextFile(f.pictures / "palette.txt");
    // The newline in front makes the line start with 5; without it the line of colour 15 could
    // match as well.
    const std::string line5 = "\n5 " + std::to_string(files.palette[15]) + " " + std::to_string(files.palette[16]) +
                              " " + std::to_string(files.palette[17]) + "\n";
    EXPECT_NE(listing.find(line5), std::string::npos);
}

TEST(NarrowComponent, InvertsWideningAndRoundsToTheNearest) {
    // A component of 6 bits widens to 8 by repeating its top bits at the bottom: 1 becomes 4, 32
    // becomes 130 and 63 becomes 255. Narrowing must undo this for all 64 values.
    for (int c = 0; c < 64; ++c) EXPECT_EQ(narrowComponent(static_cast<uint8_t>((c << 2) | (c >> 4))), c);
    EXPECT_EQ(narrowComponent(255), 63);
    EXPECT_EQ(narrowComponent(2), 0);   // 0 and 4 lie equally near: the smaller wins
    EXPECT_EQ(narrowComponent(3), 1);
    EXPECT_EQ(narrowComponent(131), 32);  // 32 widens to 130, 33 to 134
}

// An RGBA pixel and the colour number it should become on page 1 and page 4.
struct PaintedPixel {
    uint8_t rgba[4];
    int onPage1;
    int onPage4;
    const char* why;
};

// Expected numbers follow from rampPalette. Colour 63 is in ramp 1 with level 62, so (62, 31, 31),
// which widens to (251, 125, 125). Alphas 128 and 127 lie on either side of the limit for opaque.
const PaintedPixel kPainted[] = {
    {{40, 20, 20, 255}, 37, 37, "the exact colour of 37, (10, 5, 5) widened"},
    {{42, 21, 19, 255}, 37, 37, "near 37"},
    {{0, 0, 0, 255}, 0, 32, "black: 0 is transparent on page 4, so the next black"},
    {{0, 0, 0, 128}, 0, 32, "alpha of one half and more is opaque"},
    {{1, 1, 1, 255}, 0, 32, "nearer to black than to colour 1, (4, 4, 4)"},
    {{251, 125, 125, 127}, 63, 0, "alpha below one half is transparent on page 4 only"},
    {{255, 255, 255, 0}, 255, 0, "white, fully transparent"},
};

TEST(Import, MatchesPaintedColoursToTheNearestPaletteColour) {
    Folders f;
    fs::create_directories(f.pictures);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before import reads it.
    std::ofstream(f.pictures / "palette.txt") << [] {
        std::string text;
        const auto p = rampPalette();
        for (int c = 0; c < 256; ++c)
            text += std::to_string(c) + " " + std::to_string(p[c * 3]) + " " + std::to_string(p[c * 3 + 1]) + " " +
                    std::to_string(p[c * 3 + 2]) + "\n";
        return text;
    }();
    // Row 100 lies below everything the engine draws from page 4, so only
    // its transparency rule applies there.
    constexpr size_t kFirst = 100 * kPageSide;
    // All pixels start as opaque white; the painted ones then go side by side along row 100,
    // number i at x = i.
    std::vector<uint8_t> rgba(static_cast<size_t>(kPageBytes) * 4, 255);
    for (size_t i = 0; i < std::size(kPainted); ++i)
        std::copy_n(kPainted[i].rgba, 4, rgba.begin() + static_cast<long>((kFirst + i) * 4));
    std::string error;
    ASSERT_TRUE(writeRgbaPng(f.pictures / "page_1.png", kPageSide, kPageSide, rgba.data(), error)) << error;
    ASSERT_TRUE(writeRgbaPng(f.pictures / "page_4.png", kPageSide, kPageSide, rgba.data(), error)) << error;
    const CommandResult result = f.importPictures();
    ASSERT_EQ(result.status, 0) << result.err;
    // The list leaves out page_1.png, which was given, and goes from page 0 straight to page 2.
    EXPECT_NE(result.out.find("not given, taken from the default data: page_0.png, page_2.png"), std::string::npos);
    const std::vector<uint8_t> pages = readBytes(f.out / kTexturePagesFile);
    for (size_t i = 0; i < std::size(kPainted); ++i) {
        // Pixel i of page 1 is at byte 16384 + 12800 + i of the file.
        EXPECT_EQ(pages[1 * kPageBytes + kFirst + i], kPainted[i].onPage1) << kPainted[i].why;
        EXPECT_EQ(pages[4 * kPageBytes + kFirst + i], kPainted[i].onPage4) << kPainted[i].why;
    }
    // The listing has no place for the record's last byte, but rampPalette leaves it 0, which is
    // also what import writes.
    EXPECT_EQ(readBytes(f.out / kPaletteFile), rampPalette());
    // Pages not given are the default ones.
    const auto& defaults = testing::defaultData().texturePages;
    EXPECT_TRUE(std::equal(pages.begin(), pages.begin() + kPageBytes, defaults.begin()));
}

// Writes a line for each colour, its number and three components, in the form import reads. The
// palette needs at least 768 bytes.
void writeListing(const fs::path& pictures, const std::vector<uint8_t>& palette) {
    fs::create_directories(pictures);
    std::string text;
    for (int c = 0; c < 256; ++c)
        text += std::to_string(c) + " " + std::to_string(palette[c * 3]) + " " + std::to_string(palette[c * 3 + 1]) +
                " " + std::to_string(palette[c * 3 + 2]) + "\n";
    std::ofstream(pictures / "palette.txt") << text;
}

// A pixel painted at a place of a picture, and the colour numbers the engine
// can show it with there.
struct PlacedPixel {
    const char* picture;
    int x;
    int y;
    uint8_t rgba[4];
    // Both ends count. Where they are equal one number is right; the wider range is for a pixel
    // where the limit matters and not the colour chosen.
    int lowest;
    int highest;
    const char* why;
};

// Grey 81 is colour 20 of ramp 0 in rampPalette, and colour 234 of ramp 7.
const PlacedPixel kPlaced[] = {
    {"page_4.png", 10, 10, {9, 9, 9, 0}, 255, 255, "transparent on the dial: 255, which the compass leaves out"},
    {"page_4.png", 10, 10, {0, 0, 0, 255}, 0, 0, "black on the dial: colour 0, which the dial draws"},
    {"page_4.png", 10, 10, {255, 255, 255, 255}, 1, 222, "opaque on the dial: below 223, so always drawn"},
    {"page_4.png", 100, 100, {9, 9, 9, 0}, 0, 0, "transparent off the dial: colour 0"},
    {"page_6.png", 5, 5, {81, 81, 81, 255}, 234, 234, "the near sky shows texel mod 32 in ramp 7"},
    {"page_7.png", 5, 5, {81, 81, 81, 255}, 244, 244, "the far sky shows (texel mod 32) div 2 in ramp 7"},
    {"background.png", 100, 180, {81, 81, 81, 255}, 234, 234,
     "under the compass: 32 or more, so the dial's see-through parts work"},
    {"background.png", 300, 10, {81, 81, 81, 255}, 20, 20, "elsewhere on the panel: any colour, the lowest on a tie"},
};

// Paints one pixel at a time into an otherwise plain picture, imports it and looks up the number
// it was given.
TEST(Import, APaintedPixelTakesOnlyColoursThatWorkWhereItIs) {
    Folders f;
    writeListing(f.pictures, rampPalette());
    for (const PlacedPixel& p : kPlaced) {
        const bool background = std::string(p.picture) == "background.png";
        const int width = background ? kScreenWidth : kPageSide;
        const int height = background ? kScreenHeight : kPageSide;
        DecodedPng image;
        std::string error;
        if (!fs::exists(f.pictures / p.picture)) writePng(f.pictures / p.picture, width, height);
        // Read back as RGBA so that one pixel can be changed and the rest stay as they were.
        ASSERT_TRUE(readPng(f.pictures / p.picture, image, error)) << error;
        std::copy_n(p.rgba, 4, image.rgba.begin() + (p.y * width + p.x) * 4);
        ASSERT_TRUE(writeRgbaPng(f.pictures / p.picture, width, height, image.rgba.data(), error)) << error;
        const CommandResult result = f.importPictures();
        ASSERT_EQ(result.status, 0) << result.err;
        const std::vector<uint8_t> bytes = readBytes(f.out / (background ? kBackgroundFile : kTexturePagesFile));
        // The digit after "page_" is the page's number. The background is a file of its own and
        // starts at 0.
        const int page = background ? 0 : p.picture[5] - '0';
        // For page 4 at (100, 100) this is byte 65536 + 12800 + 100 = 78436. The far sky's 244 is
        // right for grey 81 because 244 % 32 = 20, halved 10, and colour 10 of ramp 7 is 234, that
        // grey.
        const int texel = bytes[static_cast<size_t>(page * kPageBytes + p.y * width + p.x)];
        EXPECT_GE(texel, p.lowest) << p.why;
        EXPECT_LE(texel, p.highest) << p.why;
        // The next case starts from a fresh picture and imports it as the one picture given.
        fs::remove(f.pictures / p.picture);
    }
}

TEST(Import, AGreyReliefSourceGivesItsLevelsAsHeights) {
    Folders f;
    fs::create_directories(f.pictures);
    std::vector<uint8_t> heights(kPageBytes);
    // The levels wrap at 256, so i = 86 gives 258 - 256 = 2, and they cover all values from 0 to
    // 255.
    for (size_t i = 0; i < heights.size(); ++i) heights[i] = static_cast<uint8_t>(i * 3);
    std::string error;
    ASSERT_TRUE(writeGreyPng(f.pictures / "page_3.png", kPageSide, kPageSide, heights.data(), error)) << error;
    // On any other page grey is a colour like any other.
    ASSERT_TRUE(writeGreyPng(f.pictures / "page_5.png", kPageSide, kPageSide, heights.data(), error)) << error;
    ASSERT_EQ(f.importPictures().status, 0);
    const std::vector<uint8_t> pages = readBytes(f.out / kTexturePagesFile);
    // The relief source holds heights, not colours, so its grey levels must arrive without being
    // matched to the palette.
    EXPECT_TRUE(std::equal(heights.begin(), heights.end(), pages.begin() + 3 * kPageBytes));
    EXPECT_FALSE(std::equal(heights.begin(), heights.end(), pages.begin() + 5 * kPageBytes));
}

TEST(Import, AnRgbPaintingGivesFilesTheEngineLoads) {
    Folders f;
    fs::create_directories(f.pictures);
    std::vector<uint8_t> wall(static_cast<size_t>(kPageBytes) * 4);
    for (int i = 0; i < kPageBytes; ++i) {
        // A chequered wall of bricks 32 wide and 16 high: x 40, y 5 gives 0 + 1, odd, so 200; x
        // 40, y 20 gives 1 + 1, even, so 90.
        const uint8_t bricks = ((i / 128 / 16 + i % 128 / 32) % 2) ? 200 : 90;
        const uint8_t pixel[4] = {bricks, static_cast<uint8_t>(bricks / 2), 40, 255};
        std::copy_n(pixel, 4, wall.begin() + i * 4);
    }
    std::vector<uint8_t> panel(static_cast<size_t>(kScreenBytes) * 4, 255);
    // Sets blue alone, so the whole panel is one yellow, (255, 255, 60).
    for (size_t i = 0; i < panel.size(); i += 4) panel[i + 2] = 60;
    std::string error;
    ASSERT_TRUE(writeRgbaPng(f.pictures / "page_2.png", kPageSide, kPageSide, wall.data(), error)) << error;
    ASSERT_TRUE(writeRgbaPng(f.pictures / "background.png", kScreenWidth, kScreenHeight, panel.data(), error));
    ASSERT_EQ(f.importPictures().status, 0);
    // Status 0 means that nothing would stop the engine; warnings about how the data look are
    // allowed here.
    EXPECT_EQ(assets("check " + f.out.string()).status, 0);
    const CommandResult run = runCommand("echo '@3 20 0 0 0 17' | " + std::string(CELLVIEW_REPLAY_TOOL) + " --data " +
                                         f.out.string() + " --frames " + (f.scratch.path() / "frames").string());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Three whole frames of 320 x 200 bytes, so the run did not end early.
    EXPECT_EQ(fs::file_size(f.scratch.path() / "frames"), 3u * 64000u);
}

TEST(Import, TheListingWinsOverTheSwatchAndADifferenceIsWarnedAbout) {
    Folders f;
    writeData(noisyData(), f.data);
    ASSERT_EQ(f.exportData().status, 0);
    std::string listing = testing::readTextFile(f.pictures / "palette.txt");
    // The newline in front keeps the lines of 19, 29 and so on from matching.
    const size_t at = listing.find("\n9 ");
    // Replaces up to the next newline; the search starts one further on so as not to find the one
    // at `at` again. palette.png keeps the old colour 9, which makes the two sources differ.
    listing.replace(at, listing.find('\n', at + 1) - at, "\n9 63 0 70");
    std::ofstream(f.pictures / "palette.txt", std::ios::trunc) << listing;
    const CommandResult result = f.importPictures();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("palette.png differs from palette.txt in 1 colour (the first is colour 9)"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("1 component above 63 (the first in colour 9)"), std::string::npos) << result.out;
    const std::vector<uint8_t> palette = readBytes(f.out / kPaletteFile);
    EXPECT_EQ(palette[27], 63);
    EXPECT_EQ(palette[28], 0);
    // A component above 63 is warned about but written as listed, not cut to 63.
    EXPECT_EQ(palette[29], 70);
}

TEST(Import, IndexedPicturesKeepTheirNumbersUnderAnotherPalette) {
    Folders f;
    writeData(noisyData(), f.data);
    ASSERT_EQ(f.exportData().status, 0);
    // Left in place, the swatch would disagree with the new listing and add a warning of its own.
    fs::remove(f.pictures / "palette.png");
    std::ofstream(f.pictures / "palette.txt", std::ios::trunc) << [] {
        std::string text;
        for (int c = 0; c < 256; ++c) text += std::to_string(c) + " 1 2 3\n";
        return text;
    }();
    const CommandResult result = f.importPictures();
    ASSERT_EQ(result.status, 0) << result.err;
    // The noise on page 0 uses all 256 numbers, and with each colour now (1, 2, 3) all of them
    // count as changed.
    EXPECT_NE(result.out.find("warning: page_0.png: 256 of the colour numbers"), std::string::npos) << result.out;
    EXPECT_EQ(readBytes(f.out / kTexturePagesFile), noisyData().texturePages);
}

// A change to an exported picture folder that import must refuse, and what
// its one message must say.
struct BadInput {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get the
    // folder passed in.
    void (*spoil)(const fs::path& pictures);
    const char* message;
};

// Fills all four channels with 128. That is also the smallest alpha taken as opaque, so the
// picture is a plain opaque grey.
void writePng(const fs::path& path, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 128);
    std::string error;
    ASSERT_TRUE(writeRgbaPng(path, width, height, rgba.data(), error)) << error;
}

void replaceText(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = testing::readTextFile(path);
    // Changes the first match. If `from` is not there, replace throws, so a case cannot go on with
    // an unspoilt file.
    text.replace(text.find(from), from.size(), to);
    std::ofstream(path, std::ios::trunc) << text;
}

const BadInput kBadInputs[] = {
    {"PageOfWrongSize", [](const fs::path& p) { writePng(p / "page_2.png", 64, 128); },
     "page_2.png: 64 x 128 pixels, needs 128 x 128"},
    {"BackgroundOfWrongSize", [](const fs::path& p) { writePng(p / "background.png", 320, 199); },
     "background.png: 320 x 199 pixels, needs 320 x 200"},
    {"SwatchOfWrongSize", [](const fs::path& p) { writePng(p / "palette.png", 8, 8); },
     "palette.png: 8 x 8 pixels, needs 16 x 16"},
    {"NotAPng", [](const fs::path& p) { std::ofstream(p / "page_5.png", std::ios::trunc) << "painted in hex"; },
     "page_5.png: not a PNG file"},
    {"CutShortPng",
     [](const fs::path& p) { fs::resize_file(p / "page_1.png", fs::file_size(p / "page_1.png") / 2); },
     "page_1.png: damaged or cut-short PNG"},
    {"FolderInPlaceOfAPicture",
     [](const fs::path& p) {
         // The picture must go first, since a folder cannot be created where a file has the name.
         fs::remove(p / "page_7.png");
         fs::create_directory(p / "page_7.png");
     },
     "page_7.png: Is a directory"},
    {"LinkToNothing",
     [](const fs::path& p) {
         fs::remove(p / "page_6.png");
         // The link exists though its target does not, so import has to report it and not treat
         // the page as one that was not given and fill it from the default data.
         if (const auto missing = testing::makeSymlink(p / "gone.png", p / "page_6.png")) GTEST_SKIP() << *missing;
     },
     "page_6.png: No such file or directory"},
    {"ListingMissingAColour", [](const fs::path& p) { replaceText(p / "palette.txt", "\n77 ", "\n# 77 "); },
     "palette.txt: colour 77 is not listed"},
    {"ListingWithABadLine", [](const fs::path& p) { replaceText(p / "palette.txt", "\n12 ", "\n12 red "); },
     "palette.txt: line 14: needs four whole numbers"},
    {"ListingWithAColourTwice", [](const fs::path& p) { replaceText(p / "palette.txt", "\n12 ", "\n13 "); },
     "palette.txt: line 15: colour 13 is already given on line 14"},
    {"MissingFolder", [](const fs::path& p) { fs::remove_all(p); }, "pictures: no such folder"},
};

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

class RefusedInput : public ::testing::TestWithParam<BadInput> {};

// Spoils an exported picture folder in one way and runs import on it with three sets of options,
// over an output folder that already holds files.
TEST_P(RefusedInput, GivesOneMessageAndLeavesTheFilesAlone) {
    Folders f;
    writeData(noisyData(), f.data);
    ASSERT_EQ(f.exportData().status, 0);
    fs::create_directories(f.out);
    // Short contents that no import would write, so a file that was replaced or begun shows at
    // once.
    const std::vector<uint8_t> marker = {'o', 'l', 'd'};
    for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile})
        f.scratch.write("out/" + std::string(name), marker);
    GetParam().spoil(f.pictures);
    // A skip inside spoil returns from that function alone, so the test has to leave here by
    // itself.
    if (IsSkipped()) return;
    // Making a palette reads everything before it writes anything, too.
    for (const char* options : {"", "--make-palette", "--match-colours --keep-indexed"}) {
        const CommandResult result = f.importPictures(options);
        EXPECT_EQ(result.status, 1) << options;
        // Counts the newlines: one line for the fault, with no follow-up messages after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
        for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile})
            EXPECT_EQ(readBytes(f.out / name), marker) << name;
        // The three marked files and nothing else, so no half-written or temporary file stays
        // behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(f.out), fs::directory_iterator()), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Import, RefusedInput, ::testing::ValuesIn(kBadInputs),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Export, RefusesMissingAndShortDataFiles) {
    Folders f;
    const CommandResult missing = assets("export " + (f.scratch.path() / "none").string() + " " + f.pictures.string());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none: no such folder"), std::string::npos) << missing.err;
    DataFiles files = noisyData();
    // Leaves 768 bytes: all the colours are there, and just the unused last byte of the record is
    // missing.
    files.palette.pop_back();
    writeData(files, f.data);
    const CommandResult shortPalette = f.exportData();
    EXPECT_EQ(shortPalette.status, 1);
    EXPECT_NE(shortPalette.err.find("NORM.PAL: 768 bytes, needs at least 769"), std::string::npos) << shortPalette.err;
    // The texture pages were whole, yet no picture of them may appear: all the data are checked
    // before the first picture is written.
    EXPECT_FALSE(fs::exists(f.pictures / "page_0.png"));
}

}  // namespace
}  // namespace cellview
