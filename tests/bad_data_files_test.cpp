// Data files that cannot be loaded, through cellview-replay and through the
// loaders: the numbered run-time error and its status, nothing written, and
// files that are longer than their records or arrive in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "assets/asset_files.h"
#include "support/test_support.h"
#include "support/test_system.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

// A data folder holding good copies of the three files, under "data" in a
// scratch folder whose other entries are the run's outputs.
struct DataFolder {
    // The member scratch is built before this body runs, so data() already has a path to give. The
    // folder is made before the three writes that go into it.
    DataFolder() {
        fs::create_directory(data());
        const DataFiles& good = testing::defaultData();
        scratch.write("data/block.gfx", good.texturePages);
        scratch.write("data/NORM.PAL", good.palette);
        scratch.write("data/data.gfx", good.background);
    }
    fs::path data() const { return scratch.path() / "data"; }
    fs::path operator/(const char* name) const { return data() / name; }
    // Cuts the named file to exactly `size` bytes. A failure throws, so a test never goes on with
    // an unspoilt file.
    void cut(const char* name, size_t size) const { fs::resize_file(data() / name, size); }
    // Every name under the scratch folder with its size (0 for folders).
    std::map<std::string, uintmax_t> contents() const {
        std::map<std::string, uintmax_t> found;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
            // The link itself is examined, not what it points to. A link to nothing or to itself
            // therefore counts as size 0, where file_size() would follow it and throw.
            const bool file = fs::is_regular_file(entry.symlink_status());
            found[entry.path().lexically_relative(scratch.path()).generic_string()] = file ? entry.file_size() : 0;
        }
        return found;
    }
    ScratchFolder scratch;
};

// The string is run by a shell. Standard input is empty, so a run that gets as far as wanting a
// script meets the end at once and doesn't wait on the terminal.
std::string replayCommand(const fs::path& data, const std::string& arguments = "") {
    return std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data.string() + " " + arguments + " </dev/null";
}

struct BadFile {
    const char* name;
    // Runs on a fresh, good folder before its contents are noted. It may call GTEST_SKIP where the
    // system can't make the damage.
    std::function<void(const DataFolder&)> spoil;
    const char* message;
    const char* dataArgument = nullptr;  // instead of the data folder, relative to it
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadDataFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadDataFiles, StopWithTheRunTimeErrorAndWriteNothing) {
    const BadFile& c = GetParam();
    DataFolder folder;
    c.spoil(folder);
    // GTEST_SKIP inside `spoil` returns only from that lambda, so the test has to look for the
    // skip itself and leave.
    if (IsSkipped()) return;
    // Taken after the spoiling, so the damage belongs to the state that the run must leave alone.
    const auto before = folder.contents();
    const fs::path out = folder.scratch.path();
    const auto result = runCommand(replayCommand(
        c.dataArgument ? folder.data() / c.dataArgument : folder.data(),
        "--state " + (out / "s.jsonl").string() + " --frames " + (out / "f.raw").string() + " --png " +
            (out / "png").string()));
    EXPECT_EQ(result.out, c.message);
    // "Runtime error " is 14 characters long, so the three digits after it are the status: "002"
    // gives 2 and "100" gives 100. Each message in the table must keep that shape.
    EXPECT_EQ(result.status, std::stoi(std::string(c.message).substr(14, 3)));
    EXPECT_EQ(result.err, "");
    // All three outputs point into the scratch folder, so even an empty f.raw or png folder would
    // show up as a new name.
    EXPECT_EQ(folder.contents(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadDataFiles,
    ::testing::Values(
        BadFile{"NoDataFolder", [](const DataFolder&) {}, "Runtime error 002 at 0001:0010.\n", "nowhere"},
        BadFile{"DataFolderIsAFile", [](const DataFolder&) {}, "Runtime error 003 at 0001:0010.\n", "block.gfx"},
        BadFile{"PagesHalf", [](const DataFolder& f) { f.cut("block.gfx", 5 * kPageBytes); },
                "Runtime error 100 at 0001:0014.\n"},
        BadFile{"PaletteLinkToNothing",
                [](const DataFolder& f) {
                    // The good file has to go first, as a link can't be made under a name that is
                    // taken.
                    fs::remove(f / "NORM.PAL");
                    if (const auto missing = testing::makeSymlink(f / "gone", f / "NORM.PAL")) GTEST_SKIP() << *missing;
                },
                "Runtime error 002 at 0001:0020.\n"},
        BadFile{"PaletteLinkToItself",
                [](const DataFolder& f) {
                    fs::remove(f / "NORM.PAL");
                    // A relative target is looked up in the link's own folder, so this link leads
                    // back to itself. That is error 003, while the link to a missing name above is
                    // 002.
                    if (const auto missing = testing::makeSymlink("NORM.PAL", f / "NORM.PAL")) GTEST_SKIP() << *missing;
                },
                "Runtime error 003 at 0001:0020.\n"},
        BadFile{"PaletteOneByteShort", [](const DataFolder& f) { f.cut("NORM.PAL", 768); },
                "Runtime error 100 at 0001:0024.\n"},
        BadFile{"BackgroundEmpty", [](const DataFolder& f) { f.cut("data.gfx", 0); },
                "Runtime error 100 at 0001:0034.\n"},
        BadFile{"BackgroundIsAFolder",
                [](const DataFolder& f) {
                    fs::remove(f / "data.gfx");
                    fs::create_directory(f / "data.gfx");
                },
                "Runtime error 005 at 0001:0034.\n"}),
    [](const ::testing::TestParamInfo<BadFile>& row) { return std::string(row.param.name); });

// Root reads whatever the permissions say; the run goes to a user they hold for.
TEST(UnreadableDataFiles, AreAccessDenied) {
    const struct {
        const char* name;  // made unreadable; "" the data folder itself
        const char* message;
    } cases[] = {
        {"block.gfx", "Runtime error 005 at 0001:0010.\n"},
        {"data.gfx", "Runtime error 005 at 0001:0030.\n"},
        {"", "Runtime error 005 at 0001:0010.\n"},
    };
    for (const auto& c : cases) {
        DataFolder folder;
        std::optional<testing::CommandResult> result;
        {
            // Joining "" to the path still names the data folder, which is how the last case makes
            // the whole folder unreadable. The inner block ends this object's life before the
            // checks and before the scratch folder goes.
            const testing::Unreadable unreadable(folder.data() / c.name);
            if (unreadable.missing()) GTEST_SKIP() << *unreadable.missing();
            result = testing::runCommandUnprivileged(replayCommand(folder.data()));
        }
        if (!result) GTEST_SKIP() << "cannot give up root's rights, and root reads whatever the permissions say";
        EXPECT_EQ(result->out, c.message) << c.name;
        EXPECT_EQ(result->status, 5) << c.name;
    }
}

// Longer files are read only as far as their records go: the run is the one
// on files of the exact sizes.
TEST(LongerDataFiles, RunAsTheExactOnes) {
    DataFolder exact;
    DataFolder longer;
    // Doubling and adding one leaves a tail longer than the real content and of no even record
    // length. The palette, for example, grows from 769 bytes to 1539.
    for (const char* name : {"block.gfx", "NORM.PAL", "data.gfx"})
        fs::resize_file(longer / name, fs::file_size(longer / name) * 2 + 1);
    std::string frames[2];
    for (int i = 0; i < 2; ++i) {
        const DataFolder& folder = i == 0 ? exact : longer;
        const fs::path raw = folder.scratch.path() / "f.raw";
        const auto result = runCommand("echo '@5 20 30 -4 0 17,16' | " +
                                       std::string(CELLVIEW_REPLAY_TOOL) + " --data " + folder.data().string() +
                                       " --frames " + raw.string());
        ASSERT_EQ(result.status, 0) << result.out << result.err;
        frames[i] = readTextFile(raw);
    }
    // "@5" runs its line for five frames of 64000 bytes, 320000 in all. Checking the size first
    // keeps two empty outputs from passing as equal.
    EXPECT_EQ(frames[0].size(), 5u * 64000u);
    // Compared inside EXPECT_TRUE so that a difference doesn't print both recordings.
    EXPECT_TRUE(frames[0] == frames[1]);
}

TEST(DataFileHandles, NoneLeftIsErrorFour) {
    DataFolder folder;
    PaletteBuffer palette{};
    std::optional<RuntimeError> error;
    {
        // Comes after the folder is filled, since writing those files needs handles too. The block
        // gives the handles back before the checks run.
        const testing::NoFileHandlesLeft none;
        if (none.missing()) GTEST_SKIP() << *none.missing();
        error = loadPalette(folder.data(), palette);
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(formatRuntimeError(*error), "Runtime error 004 at 0001:0020.\n");
}

using testing::PipeFeeder;

// `n` must not exceed bytes.size(), or the range runs past the end.
std::vector<uint8_t> firstBytes(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + static_cast<long>(n)};
}

TEST(DataFilesInPieces, LoadWhenTheWholeRecordArrives) {
    DataFolder folder;
    fs::remove(folder / "NORM.PAL");
    if (const auto missing = testing::makeNamedPipe(folder / "NORM.PAL")) GTEST_SKIP() << *missing;
    const std::vector<uint8_t>& good = testing::defaultData().palette;
    PaletteBuffer palette{};
    std::optional<RuntimeError> error;
    {
        // Opening a named pipe to read waits for a writer, so the feeder must exist before
        // loadPalette is called and live until it returns. At 100 bytes a piece, no single piece
        // holds the whole palette, and the loader has to keep reading.
        PipeFeeder feeder(folder / "NORM.PAL", good, 100);
        error = loadPalette(folder.data(), palette);
    }
    EXPECT_FALSE(error.has_value());
    // Walks the length of `palette`, so `good` must be at least that long.
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), good.begin()));
}

TEST(DataFilesInPieces, StopAtTheIncompleteRecordWhenTheDataEnds) {
    DataFolder folder;
    fs::remove(folder / "NORM.PAL");
    if (const auto missing = testing::makeNamedPipe(folder / "NORM.PAL")) GTEST_SKIP() << *missing;
    PaletteBuffer palette{};
    std::optional<RuntimeError> error;
    {
        // 500 bytes arrive as five pieces and then the data ends. A short piece alone is no error;
        // the end of the data before the record is full is.
        PipeFeeder feeder(folder / "NORM.PAL", firstBytes(testing::defaultData().palette, 500), 100);
        error = loadPalette(folder.data(), palette);
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(formatRuntimeError(*error), "Runtime error 100 at 0001:0024.\n");

    // The same through the program, with the pages ending inside page 3.
    fs::remove(folder / "block.gfx");
    // A failure and not a skip, because a pipe has already been made in this same folder. NORM.PAL
    // is still a pipe with no feeder, so the run must stop at the pages and never get to it.
    ASSERT_FALSE(testing::makeNamedPipe(folder / "block.gfx"));
    testing::CommandResult result;
    {
        // Three whole pages, numbers 0 to 2, and then 5000 bytes of page 3.
        PipeFeeder feeder(folder / "block.gfx", firstBytes(testing::defaultData().texturePages, 3 * kPageBytes + 5000),
                          4096);
        result = runCommand(replayCommand(folder.data()));
    }
    EXPECT_EQ(result.out, "Runtime error 100 at 0001:0014.\n");
    EXPECT_EQ(result.status, 100);
}

}  // namespace
}  // namespace cellview
