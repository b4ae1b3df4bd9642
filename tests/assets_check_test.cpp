// cellview-assets check as a program: which faults stop the engine, which
// only look wrong, and the exit status of each.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "assets/asset_files.h"
#include "support/test_support.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::runCommand;
using testing::ScratchFolder;

CommandResult check(const fs::path& folder) {
    return runCommand(std::string(CELLVIEW_ASSETS_TOOL) + " check " + folder.string());
}

uint8_t* page(DataFiles& files, int k) { return files.texturePages.data() + static_cast<size_t>(k) * kPageBytes; }

void fillRect(DataFiles& files, int k, int x, int y, int w, int h, uint8_t colour) {
    for (int v = y; v < y + h; ++v)
        for (int u = x; u < x + w; ++u) page(files, k)[v * kPageSide + u] = colour;
}

void fillPage(DataFiles& files, int k, const std::function<uint8_t(int)>& texel) {
    for (int i = 0; i < kPageBytes; ++i) page(files, k)[i] = texel(i);
}

// The grey ramp of a palette: every ramp brightens from black to white.
void greyRamps(std::vector<uint8_t>& palette) {
    palette.assign(kPaletteRecordBytes, 0);
    for (size_t c = 0; c < 256; ++c)
        for (size_t k = 0; k < 3; ++k) palette[c * 3 + k] = static_cast<uint8_t>((c % 32) * 2);
}

// Striped pages, a palette whose ramps brighten, each in its own tint (ramp r
// is full in the components of r's bits, half in the others), a plain panel:
// no warnings.
DataFiles soundData() {
    DataFiles files;
    files.texturePages.resize(static_cast<size_t>(kTexturePageCount) * kPageBytes);
    for (size_t i = 0; i < files.texturePages.size(); ++i) files.texturePages[i] = static_cast<uint8_t>(1 + i % 200);
    greyRamps(files.palette);
    for (size_t c = 0; c < 256; ++c)
        for (size_t k = 0; k < 3; ++k)
            if (((c / 32) >> k & 1) == 0) files.palette[c * 3 + k] /= 2;
    files.background.assign(kBackgroundRecordBytes, 40);
    return files;
}

// Page 2 all in ramp 1, with `count` texels of ramp 5 far enough apart that
// each has only ramp 1 around it.
void scatterLoneTexels(DataFiles& files, int count) {
    fillPage(files, 2, [](int) { return uint8_t{40}; });
    for (int k = 0; k < count; ++k) page(files, 2)[(k / 16 * 4 + 10) * kPageSide + k % 16 * 7 + 3] = 170;
}

// A fault put into the sound data before they are written, or into the
// folder after.
struct CheckCase {
    const char* name;
    std::function<void(DataFiles&)> spoilData;
    std::function<void(const fs::path&)> spoilFolder;
    int status;
    const char* finding;  // a line the report must hold
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

const CheckCase kCases[] = {
    {"Sound", nullptr, nullptr, 0, "usable (0 errors, 0 warnings)"},
    {"RampGettingDarker", [](DataFiles& f) { f.palette[100 * 3 + 1] = 0; }, nullptr, 0,
     "warning: NORM.PAL: ramp 3 (colours 96..127) does not run from dark to bright: colour 100 is darker than "
     "colour 99"},
    {"RampNotRising",
     [](DataFiles& f) {
         for (size_t c = 64; c < 96; ++c)
             std::copy_n(f.palette.begin() + 64 * 3, 3, f.palette.begin() + static_cast<long>(c * 3));
     },
     nullptr, 0, "warning: NORM.PAL: ramp 2 (colours 64..95) does not rise in lightness: colour 95 is no lighter"},
    {"AllBlackPalette", [](DataFiles& f) { f.palette.assign(kPaletteRecordBytes, 1); }, nullptr, 0,
     "warning: NORM.PAL: every colour is black or nearly so"},
    {"AllGreyPalette", [](DataFiles& f) { greyRamps(f.palette); }, nullptr, 0,
     "warning: NORM.PAL: every colour is grey"},
    {"LoneTexels", [](DataFiles& f) { scatterLoneTexels(f, 20); }, nullptr, 0,
     "warning: page 2: 20 texels lie in ramp 5 (colours 160..191) while none of their neighbours does (the first "
     "at 3, 10)"},
    {"AFewLoneTexels", [](DataFiles& f) { scatterLoneTexels(f, 15); }, nullptr, 0, "usable (0 errors, 0 warnings)"},
    {"ComponentAbove63", [](DataFiles& f) { f.palette[31 * 3 + 2] = 64; }, nullptr, 0,
     "warning: NORM.PAL: 1 component above 63 (the first in colour 31); they show as 63"},
    {"EmptyHandPointer", [](DataFiles& f) { fillRect(f, 4, 64, 16, 16, 16, 0); }, nullptr, 0,
     "warning: page 4: the hand pointer (16 x 16 at 64, 16) holds only colour 0"},
    {"EmptyObjectSprite", [](DataFiles& f) { fillRect(f, 4, 0, 64, 64, 16, 0); }, nullptr, 0,
     "warning: page 4: the object sprite (64 x 16 at 0, 64) holds only colour 0"},
    {"NearSkyOfRampBasesOnly", [](DataFiles& f) { fillPage(f, 6, [](int i) { return i % 8 * 32; }); }, nullptr,
     0, "warning: page 6 (near sky): every texel shows intensity 0"},
    {"NearSkyOfOneIntensity",
     [](DataFiles& f) { fillPage(f, 6, [](int i) { return 13 + i % 8 * 32; }); }, nullptr, 0,
     "warning: page 6 (near sky): every texel shows intensity 13"},
    {"FarSkyHalvingToZero", [](DataFiles& f) { fillPage(f, 7, [](int i) { return 64 + i % 2; }); }, nullptr,
     0, "warning: page 7 (far sky): every texel shows intensity 0 (the far layer shows (texel mod 32) div 2)"},
    {"LongerFile", [](DataFiles& f) { f.background.push_back(9); }, nullptr, 0,
     "warning: data.gfx: 64002 bytes, longer than the 64001 the engine reads"},
    {"ShortPalette", [](DataFiles& f) { f.palette.pop_back(); }, nullptr, 1,
     "error: NORM.PAL: 768 bytes, the engine reads 769 and stops with run-time error 100"},
    {"ShortPages", [](DataFiles& f) { f.texturePages.resize(16384); }, nullptr, 1,
     "error: block.gfx: 16384 bytes, the engine reads 163840"},
    {"MissingBackground", nullptr, [](const fs::path& d) { fs::remove(d / kBackgroundFile); }, 1,
     "error: data.gfx: not found"},
    {"PaletteNamedInSmallLetters", nullptr,
     [](const fs::path& d) {
         fs::rename(d / kPaletteFile, d / "norm.pal");
         if (fs::exists(d / kPaletteFile))
             GTEST_SKIP() << "this file system does not tell NORM.PAL from norm.pal, so the engine finds the file";
     },
     1, "error: NORM.PAL: not found (there is norm.pal, but the name must be written NORM.PAL)"},
    {"MissingFolder", nullptr, [](const fs::path& d) { fs::remove_all(d); }, 1, "data: no such folder"},
};

class Check : public ::testing::TestWithParam<CheckCase> {};

TEST_P(Check, ReportsTheFindingWithItsStatus) {
    ScratchFolder scratch;
    const fs::path data = scratch.path() / "data";
    fs::create_directory(data);
    DataFiles files = soundData();
    if (GetParam().spoilData) GetParam().spoilData(files);
    std::string error;
    ASSERT_TRUE(writeDataFiles(files, data, error)) << error;
    if (GetParam().spoilFolder) GetParam().spoilFolder(data);
    if (IsSkipped()) return;
    const CommandResult result = check(data);
    EXPECT_EQ(result.status, GetParam().status) << result.out;
    EXPECT_NE(result.out.find(GetParam().finding), std::string::npos) << result.out;
    const auto lines = std::count(result.out.begin(), result.out.end(), '\n');
    EXPECT_EQ(lines, result.out.find("(0 errors, 0 warnings)") != std::string::npos ? 1 : 2) << result.out;
}

INSTANTIATE_TEST_SUITE_P(Data, Check, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Only the record the engine reads and one byte more are ever read: a data
// file of gigabytes (sparse, so it costs no disk) or an endless one gives its
// warning at once, and the tools that take the data work on as the engine
// would.
TEST(Check, AHugeOrEndlessDataFileIsReadNoFurtherThanItsRecord) {
    ScratchFolder scratch;
    const fs::path data = scratch.path() / "data";
    fs::create_directory(data);
    std::string error;
    ASSERT_TRUE(writeDataFiles(soundData(), data, error)) << error;
    constexpr uintmax_t kSixGigabytes = uintmax_t{6} << 30;
    fs::resize_file(data / "block.gfx", kSixGigabytes);
    fs::remove(data / "data.gfx");
    fs::create_symlink("/dev/zero", data / "data.gfx");

    const CommandResult result = check(data);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("warning: block.gfx: 6442450944 bytes, longer than the 163840 the engine reads"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("warning: data.gfx: more than 64001 bytes, longer than the 64001 the engine reads"),
              std::string::npos)
        << result.out;

    const CommandResult exported =
        runCommand(std::string(CELLVIEW_ASSETS_TOOL) + " export " + data.string() + " " + (scratch.path() / "pictures").string());
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(fs::exists(scratch.path() / "pictures" / "background.png"));

    // A recording names the data files by their records: a replay checks
    // them without reading on to the end.
    const std::string replay = std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data.string();
    std::ofstream(scratch.path() / "session.txt")
        << "# data block.gfx sha256 00\n# data NORM.PAL sha256 00\n# data data.gfx sha256 00\n1 0 0 0\n";
    const CommandResult replayed = runCommand(replay + " " + (scratch.path() / "session.txt").string());
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(std::count(replayed.err.begin(), replayed.err.end(), '\n'), 3) << replayed.err;
}

TEST(Check, TheDefaultDataAreUsableAndLookAsMeant) {
    const CommandResult result = check(testing::defaultDataFolder());
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("usable (0 errors, 0 warnings)"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace cellview
