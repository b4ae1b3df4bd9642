// cellview-assets import on pictures brought from elsewhere: a palette made
// from them, indexed pictures matched through their own palette or kept, and
// the colour differences import reports.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "assets/asset_files.h"
#include "common/png_io.h"
#include "oklab.h"
#include "ramp_fit.h"
#include "support/test_pictures.h"
#include "support/test_support.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::runCommand;
using testing::ScratchFolder;

// Runs import with its palette and matching options on test pictures and judges the result in two
// ways: by the colour difference table import prints, and by the data files it writes. Imported
// holds the folders of one import and the output of its last run; differencesIn turns that output
// into numbers, and pageOf finds a page in the bytes read back. Tests that need a known starting
// point export the default data first and then replace some of the pictures before importing them.
const auto& assets = testing::runAssetsTool;

const auto& readBytes = testing::readFileBytes;

// Both stay at -1 for a picture that has no measured difference, which no real difference can be
// mistaken for.
struct Difference {
    double mean = -1.0;
    double high = -1.0;
};

// The colour difference table of an import's output, by picture name.
std::map<std::string, Difference> differencesIn(const std::string& out) {
    std::map<std::string, Difference> table;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        Difference d;
        // A row of the table starts with two spaces and gives a name and two numbers. Other lines
        // fail one of these reads and leave the table as it is.
        if (line.rfind("  ", 0) == 0 && fields >> name && fields >> d.mean >> d.high) table[name] = d;
        // Reading a number from a word fails and sets it to 0, so a fresh Difference is stored
        // here to keep the -1 marks.
        if (line.find("(default data)") != std::string::npos) table[name] = {};
    }
    return table;
}

// Page k starts at k * 16384, so page 4 at byte 65536. The pointer goes into the vector, which
// must outlive it unchanged.
const uint8_t* pageOf(const std::vector<uint8_t>& pages, int k) { return pages.data() + k * kPageBytes; }

// One import from `pictures` to `data`, both inside a scratch folder that is declared first
// because the two paths are built from it. A test may call run again with other options: the new
// result replaces the old, and the data files are written over.
struct Imported {
    ScratchFolder scratch;
    fs::path pictures = scratch.path() / "pictures";
    fs::path data = scratch.path() / "data";
    CommandResult result;
    explicit Imported(bool writeSet = true) {
        // Without the set the folder starts empty, and the test puts in just the pictures it is
        // about.
        if (writeSet) testing::writeTestPictureSet(pictures);
        fs::create_directories(pictures);
    }
    void run(const std::string& options) {
        result = assets("import " + options + " " + pictures.string() + " " + data.string());
        ASSERT_EQ(result.status, 0) << result.out << result.err;
    }
};

// Imports the same pictures twice, matched to the default palette and with a palette made from
// them, and compares the mean differences picture by picture and in sum.
TEST(MakePalette, BeatsNearestColourMatchingOnTheDefaultPalette) {
    Imported nearest;
    nearest.run("--match-colours");
    Imported made;
    made.run("--make-palette");
    const auto before = differencesIn(nearest.result.out);
    const auto after = differencesIn(made.result.out);
    double sumBefore = 0.0, sumAfter = 0.0;
    for (const testing::TestPicture& p : testing::testPictureSet()) {
        ASSERT_TRUE(before.count(p.file) && after.count(p.file)) << p.file << "\n" << made.result.out;
        const double b = before.at(p.file).mean, a = after.at(p.file).mean;
        EXPECT_LT(a, b) << p.description;
        // Pixel art must gain more than other pictures: with a mean of 4.0 before, 2.0 passes and
        // 2.1 does not.
        if (p.pixelArt) {
            EXPECT_LE(a, 0.5 * b) << p.description;
        }
        sumBefore += b;
        sumAfter += a;
    }
    EXPECT_LE(sumAfter, 0.5 * sumBefore) << made.result.out;
}

TEST(MakePalette, GivesDataTheEngineShowsAsPainted) {
    Imported made;
    made.run("--make-palette");
    const CommandResult check = assets("check " + made.data.string());
    EXPECT_NE(check.out.find("usable (0 errors, 0 warnings)"), std::string::npos) << check.out;
    // Page 4's transparent pixels: 0 off the dial, see-through on it; its
    // opaque ones never transparent, and always drawn on the dial.
    std::vector<uint8_t> palette;
    // In these numbers 0 marks a transparent pixel, which is what the four cases below go by. The
    // palette is filled in too but not used here.
    const std::vector<uint8_t> art = testing::pixelArtHudPage(palette);
    const std::vector<uint8_t> pages = readBytes(made.data / kTexturePagesFile);
    const uint8_t* hud = pageOf(pages, 4);
    for (int i = 0; i < kPageBytes; ++i) {
        // The dial is the 64 x 64 corner at the top left. Pixel 8202 is x 10, y 64, so it lies
        // just below it.
        const bool dial = i % kPageSide < 64 && i / kPageSide < 64;
        if (art[i] == 0 && dial) {
            // On the dial 0 is an ordinary colour that is drawn, so see-through takes a number
            // from 223 up. Off the dial the roles differ: 0 is the transparent one.
            ASSERT_GE(hud[i], 223) << i;
        }
        if (art[i] == 0 && !dial) {
            ASSERT_EQ(hud[i], 0) << i;
        }
        if (art[i] != 0 && dial) {
            ASSERT_LT(hud[i], 223) << i;
        }
        if (art[i] != 0 && !dial) {
            ASSERT_NE(hud[i], 0) << i;
        }
    }
    // The check above reads the files by themselves; this plays a short session on them, so the
    // engine's own loading has to accept them too.
    const CommandResult run = runCommand("echo '@3 20 0 0 0 17' | " + std::string(CELLVIEW_REPLAY_TOOL) +
                                         " --data " + made.data.string());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// Shading and relief step along a ramp; even steps of lightness make every
// step look alike, and intensity 0 is where distance shading ends.
TEST(MakePalette, RampsRiseInEvenStepsFromNearBlack) {
    Imported made;
    made.run("--make-palette");
    const std::vector<uint8_t> palette = readBytes(made.data / kPaletteFile);
    for (int ramp = 0; ramp < 8; ++ramp) {
        // Three bytes an entry: colour 5 of ramp 2 is colour 69, at byte 207.
        const auto lightness = [&](int i) { return entryColour(palette.data() + (ramp * 32 + i) * 3).L; };
        // Colour i should have (i + 1) / 32 of the lightness of the ramp's last colour: colour 15
        // half of it, colour 0 one 32nd. With a last lightness of 0.9 that is about 0.03, well
        // under this limit.
        EXPECT_LT(lightness(0), 0.1) << "ramp " << ramp;
        // Near black the table's steps are coarser than the ramp's.
        for (int i = 8; i < 32; ++i)
            EXPECT_NEAR(lightness(i), lightness(31) * (i + 1) / 32, 0.02) << "ramp " << ramp << " colour " << i;
    }
}

TEST(MakePalette, ExportThenImportGivesTheSameBytes) {
    Imported made;
    made.run("--make-palette");
    const fs::path exported = made.scratch.path() / "exported";
    ASSERT_EQ(assets("export " + made.data.string() + " " + exported.string()).status, 0);
    // The exported pictures are indexed, so both ways must keep their numbers: without options as
    // a matter of course, and with a made palette because --keep-indexed holds on to the ramps
    // they use.
    for (const char* options : {"", "--make-palette --keep-indexed"}) {
        const fs::path again = made.scratch.path() / "again";
        const CommandResult result = assets("import " + std::string(options) + " " + exported.string() + " " +
                                            again.string());
        ASSERT_EQ(result.status, 0) << result.err;
        // Whole files can be compared, unused last bytes included, because made.data was itself
        // written by import, which sets those to 0.
        for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile})
            EXPECT_EQ(readBytes(again / name), readBytes(made.data / name)) << name << " " << options;
    }
}

TEST(MatchColours, ReadsAnIndexedPictureThroughItsOwnPalette) {
    Imported own(false);
    std::vector<uint8_t> palette;
    const std::vector<uint8_t> art = testing::pixelArtHudPage(palette);
    testing::writeSmallIndexedPng(own.pictures / "page_4.png", kPageSide, kPageSide, art.data(), palette, 4, 1);
    // With no option the numbers are kept as they are, though they now show other colours, which
    // is what the warning tells.
    own.run("");
    EXPECT_NE(own.result.out.find("of the colour numbers it uses stand for other colours in its own palette"),
              std::string::npos)
        << own.result.out;
    EXPECT_NE(own.result.out.find("(--match-colours matches its own colours instead)"), std::string::npos);
    const std::vector<uint8_t> keptPages = readBytes(own.data / kTexturePagesFile);
    EXPECT_TRUE(std::equal(art.begin(), art.end(), pageOf(keptPages, 4)));
    const double kept = differencesIn(own.result.out).at("page_4.png").mean;
    // The same picture again, now matched by the colours of its own palette; the numbers change
    // and the reason for the warning is gone.
    own.run("--match-colours");
    EXPECT_EQ(own.result.out.find("warning"), std::string::npos) << own.result.out;
    const double matched = differencesIn(own.result.out).at("page_4.png").mean;
    // Matching has to bring the difference below a third of what keeping the numbers gave.
    EXPECT_LT(matched, kept / 3) << own.result.out;
    const std::vector<uint8_t> matchedPages = readBytes(own.data / kTexturePagesFile);
    const uint8_t* hud = pageOf(matchedPages, 4);
    EXPECT_EQ(hud[0], 255);                   // transparent on the dial: see-through
    EXPECT_EQ(hud[100 * kPageSide + 100], 0);  // transparent elsewhere
}

// An RGB copy of an exported indexed picture, which import must match.
void makeRgb(const fs::path& picture) {
    DecodedPng image;
    std::string error;
    ASSERT_TRUE(readPng(picture, image, error)) << error;
    std::vector<uint8_t> rgba;
    // Number n takes bytes n * 3 to n * 3 + 2 of the picture's palette, so 10 takes bytes 30 to
    // 32. The alpha of 255 makes each pixel opaque.
    for (uint8_t n : image.indices) {
        rgba.insert(rgba.end(), image.palette.begin() + n * 3, image.palette.begin() + n * 3 + 3);
        rgba.push_back(255);
    }
    ASSERT_TRUE(writeRgbaPng(picture, image.width, image.height, rgba.data(), error)) << error;
}

TEST(KeepIndexed, KeepsPicturesInThePaletteAndTheRampsTheyUse) {
    Imported mixed(false);
    ASSERT_EQ(assets("export " + testing::defaultDataFolder().string() + " " + mixed.pictures.string()).status, 0);
    testing::writeTestPictureSet(mixed.pictures);  // over the exported ones
    // Kept: page 0 (ramps 0, 3 and 6) and the sky (ramp 7), as exported.
    const fs::path exported = mixed.scratch.path() / "exported";
    // A second, untouched export, because the test pictures have just been written over the first.
    ASSERT_EQ(assets("export " + testing::defaultDataFolder().string() + " " + exported.string()).status, 0);
    // Removed first: MinGW's C++ library will not copy over a file even when
    // told to overwrite it.
    for (const char* name : {"page_0.png", "page_6.png", "page_7.png"}) {
        fs::remove(mixed.pictures / name);
        fs::copy_file(exported / name, mixed.pictures / name);
    }
    // As indexed pictures these would be kept as well and hold on to the ramps they use, so they
    // are turned into RGB and have to be matched.
    for (const char* name : {"page_8.png", "page_9.png", "background.png"}) makeRgb(mixed.pictures / name);
    mixed.run("--make-palette --keep-indexed");
    const auto& defaults = testing::defaultData();
    const std::vector<uint8_t> pages = readBytes(mixed.data / kTexturePagesFile);
    for (int k : {0, 6, 7})
        EXPECT_TRUE(std::equal(pageOf(pages, k), pageOf(pages, k) + kPageBytes, pageOf(defaults.texturePages, k))) << k;
    const std::vector<uint8_t> palette = readBytes(mixed.data / kPaletteFile);
    for (int ramp = 0; ramp < 8; ++ramp) {
        // A ramp is 32 colours of three bytes: ramp 3 is bytes 288 to 383.
        const auto first = palette.begin() + ramp * 96;
        const bool same = std::equal(first, first + 96, defaults.palette.begin() + ramp * 96);
        const bool kept = ramp == 0 || ramp == 3 || ramp == 6 || ramp == 7;
        // Works both ways: the ramps in use must be unchanged, and the other four must have been
        // made anew.
        EXPECT_EQ(same, kept) << "ramp " << ramp;
    }
}

TEST(KeepIndexed, NeedsAnOptionThatMatches) {
    ScratchFolder scratch;
    const CommandResult result = assets("import --keep-indexed " + scratch.path().string() + " " +
                                        (scratch.path() / "out").string());
    EXPECT_EQ(result.status, testing::kUsageError);
    EXPECT_NE(result.err.find("--keep-indexed needs --match-colours or --make-palette"), std::string::npos)
        << result.err;
    // The options are refused before the output folder is made.
    EXPECT_FALSE(fs::exists(scratch.path() / "out"));
}

TEST(Import, ReportsTheDifferenceOverWhatTheEngineDraws) {
    Imported f(false);
    const auto& defaults = testing::defaultData();
    // The colours as shown, three bytes each. They hold for this import because it runs without an
    // option that makes a palette.
    const RgbPalette shown = widenColourTable(defaults.palette.data());
    // page 2: colour number 5, red in its own palette, shows as colour 5.
    std::vector<uint8_t> red = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0};
    const std::vector<uint8_t> fives(kPageBytes, 5);
    testing::writeSmallIndexedPng(f.pictures / "page_2.png", kPageSide, kPageSide, fives.data(), red, 8, 0);
    // The background in colour 100 exactly, but for the view, which the engine draws over.
    std::vector<uint8_t> panel;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            // The view covers x 1 to 223 and y 1 to 167. Its pixels get a red of 255 and no green,
            // far from colour 100, so counting them would raise the mean.
            const bool view = x >= 1 && x <= 223 && y >= 1 && y <= 167;
            const uint8_t* c = shown.data() + 100 * 3;
            panel.insert(panel.end(), {view ? uint8_t{255} : c[0], view ? uint8_t{0} : c[1], c[2], 255});
        }
    std::string error;
    ASSERT_TRUE(writeRgbaPng(f.pictures / "background.png", kScreenWidth, kScreenHeight, panel.data(), error));
    f.run("");
    const auto table = differencesIn(f.result.out);
    // Bytes 15 to 17 are colour 5. All texels of the page are alike, so the mean and the high
    // value must both equal this one difference.
    const double expected = deltaE(labFromRgb(255, 0, 0), labFromRgb(shown[15], shown[16], shown[17]));
    EXPECT_NEAR(table.at("page_2.png").mean, expected, 0.01) << f.result.out;
    EXPECT_NEAR(table.at("page_2.png").high, expected, 0.01);
    // Exactly 0, since outside the view each pixel has a colour of the palette to the bit.
    EXPECT_EQ(table.at("background.png").mean, 0.0) << f.result.out;
    EXPECT_EQ(table.count("page_0.png"), 0u);  // not given, kept as it was
}

}  // namespace
}  // namespace cellview
