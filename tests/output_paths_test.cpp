// Every program checks its output paths before it runs: a folder where a
// file is wanted and the other way round, a missing folder, an empty name, a
// write-protected file, and an output that is another output or one of the
// inputs, by whatever name or link. Each is refused with one line and status
// 64, and nothing is written.
#include <gtest/gtest.h>

#include <fstream>

#include "support/posix_conditions.h"
#include "support/test_support.h"
#include "support/world_text.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::folderContents;
using testing::ScratchFolder;

using testing::kUsageError;

// A user's folder: a script, a data folder with the three files, a file
// and a folder of their own.
struct UserFolder {
    // Every case builds a folder of its own, so a prepare step may spoil files and links in it
    // without touching the next case.
    UserFolder() {
        put("walk.txt", "@3 20 0 0 0 17\n");
        put("keep.txt", "keep me");
        put("open.world", testing::WorldText{}.text());
        fs::create_directories(path() / "folder");
        fs::create_directories(path() / "data");
        // These are the default files, the same that `generate` writes.
        // APlantedLinkIsNeverFollowed counts on that: it generates over them and expects no
        // difference.
        const DataFiles& good = testing::defaultData();
        scratch.write("data/block.gfx", good.texturePages);
        scratch.write("data/NORM.PAL", good.palette);
        scratch.write("data/data.gfx", good.background);
        // Anyone may write here, so that write protection is all that stops
        // the user the unprivileged cases run as.
        fs::permissions(path(), fs::perms::all);
        // The data folder is not opened up here. Unprivileged cases that write into it call
        // onlyThisDataFileProtected, which does that itself.
        fs::permissions(path() / "folder", fs::perms::all);
    }
    void put(const std::string& name, const std::string& text) const { scratch.writeText(name, text); }
    // The data folder and its files writable by anyone, but `name`.
    void onlyThisDataFileProtected(const std::string& name) const {
        // With the folder writable, a new file could be renamed over a protected one, since a
        // rename needs write permission on the folder and not on the file it replaces. The refusal
        // therefore has to come from looking at the file's own permissions.
        fs::permissions(path() / "data", fs::perms::all);
        for (const char* file : {"block.gfx", "NORM.PAL", "data.gfx"})
            fs::permissions(path() / "data" / file, fs::perms::all);
        // This comes after the loop because the loop opens all three files, `name` among them; the
        // other way round the protection would be undone. With NORM.PAL protected, block.gfx and
        // data.gfx stay writable, so the message can only name NORM.PAL.
        readOnly("data/" + name);
    }
    void readOnly(const std::string& name) const {
        // Replaces the whole mode, giving 0444: even the owner loses the right to write.
        fs::permissions(path() / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const fs::path& path() const { return scratch.path(); }
    // Commands and expected messages both go through here, so that they name the same folder
    // although its path differs from run to run.
    std::string in(const std::string& text) const { return scratch.placed(text); }
    ScratchFolder scratch;
};

// One row of the table. The last two fields have defaults, so most rows stop after the message; a
// row that sets `unprivileged` has to give a `prepare` first, because the fields are filled in
// order.
struct Refusal {
    const char* name;
    std::string command;  // {F}: the user's folder
    std::string message;  // the whole line on standard error, {F} as above
    // The default does nothing but can be called, so the test runs it without a check; an empty
    // std::function would throw.
    std::function<void(const UserFolder&)> prepare = [](const UserFolder&) {};
    bool unprivileged = false;  // root writes what the permissions forbid
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal.
// Without it a failure would print the row as raw bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// Unlike the two below, this one holds {F} itself, so every command built on it has to pass
// through UserFolder::in before it runs.
const std::string kReplay = std::string(CELLVIEW_REPLAY_TOOL) + " --data {F}/data";
const std::string kAssets = CELLVIEW_ASSETS_TOOL;
const std::string kBench = CELLVIEW_BENCH_TOOL;

// A function rather than a constant array, because the viewer's rows join the others only in a
// build that defines CELLVIEW_VIEWER.
std::vector<Refusal> refusals() {
    std::vector<Refusal> rows = {
        {"ReplayFramesOntoAFolder", kReplay + " --frames {F}/folder {F}/walk.txt",
         "cellview-replay: cannot write {F}/folder (is a folder)"},
        {"ReplayStateInAMissingFolder", kReplay + " --state {F}/no/s.jsonl {F}/walk.txt",
         "cellview-replay: cannot write {F}/no/s.jsonl ({F}/no: no such folder)"},
        {"ReplayEmptyFramesName", kReplay + " --frames '' {F}/walk.txt", "cellview-replay: --frames: an empty name"},
        {"ReplayPngOntoAFile", kReplay + " --png {F}/keep.txt {F}/walk.txt",
         "cellview-replay: cannot write {F}/keep.txt (not a folder)"},
        {"ReplayFramesAndStateTheSame", kReplay + " --frames {F}/out --state {F}/out {F}/walk.txt",
         "cellview-replay: cannot write {F}/out (the same file as --state {F}/out)"},
        {"ReplayStateIsTheScript", kReplay + " --state {F}/walk.txt {F}/walk.txt",
         "cellview-replay: cannot write {F}/walk.txt (the same file as the script {F}/walk.txt)"},
        {"ReplayStateIsTheScriptOnStandardInput", kReplay + " --state {F}/walk.txt < {F}/walk.txt",
         "cellview-replay: cannot write {F}/walk.txt (the same file as the script <stdin>)"},
        {"ReplayFramesAreAHardLinkOfTheScript", kReplay + " --frames {F}/other-name {F}/walk.txt",
         "cellview-replay: cannot write {F}/other-name (the same file as the script {F}/walk.txt)",
         [](const UserFolder& f) { fs::create_hard_link(f.path() / "walk.txt", f.path() / "other-name"); }},
        {"ReplayStateIsALinkToADataFile", kReplay + " --state {F}/pages {F}/walk.txt",
         "cellview-replay: cannot write {F}/pages (the same file as the data file {F}/data/block.gfx)",
         [](const UserFolder& f) { fs::create_symlink(f.path() / "data" / "block.gfx", f.path() / "pages"); }},
        {"ReplayStateOverAWriteProtectedFile", kReplay + " --state {F}/keep.txt {F}/walk.txt",
         "cellview-replay: cannot write {F}/keep.txt (Permission denied)",
         [](const UserFolder& f) { f.readOnly("keep.txt"); }, true},
        {"GenerateEmptyName", kAssets + " generate ''", "cellview-assets: DIR: an empty name"},
        {"GenerateOntoAFile", kAssets + " generate {F}/keep.txt",
         "cellview-assets: cannot write {F}/keep.txt (not a folder)"},
        {"GenerateOverALinkToNothing", kAssets + " generate {F}/data",
         "cellview-assets: cannot write {F}/data/NORM.PAL (a link that leads nowhere)",
         [](const UserFolder& f) {
             // create_symlink throws when the name is taken, so the real file has to go first.
             fs::remove(f.path() / "data" / "NORM.PAL");
             // Nothing creates `gone`, so the link exists while its target does not.
             fs::create_symlink(f.path() / "gone", f.path() / "data" / "NORM.PAL");
         }},
        {"GenerateOverAWriteProtectedDataFile", kAssets + " generate {F}/data",
         "cellview-assets: cannot write {F}/data/NORM.PAL (Permission denied)",
         [](const UserFolder& f) { f.onlyThisDataFileProtected("NORM.PAL"); }, true},
        {"ImportOverAWriteProtectedDataFile", kAssets + " import {F}/folder {F}/data",
         "cellview-assets: cannot write {F}/data/data.gfx (Permission denied)",
         [](const UserFolder& f) { f.onlyThisDataFileProtected("data.gfx"); }, true},
        {"ExportOverItsOwnInput", kAssets + " export {F}/data {F}/folder",
         "cellview-assets: cannot write {F}/folder/page_0.png (the same file as the input {F}/data/block.gfx)",
         [](const UserFolder& f) {
             // The output's name differs from the input's; only following the link shows that
             // page_0.png and block.gfx are one file.
             fs::create_symlink(f.path() / "data" / "block.gfx", f.path() / "folder" / "page_0.png");
         }},
        {"BenchSnapshotsInAFile", kBench + " --scene start --snapshots {F}/keep.txt/shots",
         "cellview-bench: cannot write {F}/keep.txt/shots ({F}/keep.txt: not a folder)"},
        {"BenchUnknownScene", kBench + " --scene start --scene nowhere",
         "cellview-bench: --scene: no scene named 'nowhere' (the scenes: start, walk, wall, open, sprites, faces, "
         "gallery, objects-0, objects-10, objects-25, objects-50, objects-101, faces-1, faces-4, faces-8, faces-12, "
         "faces-16, faces-19)"},
        {"BenchUnknownSceneOnAWorld", kBench + " --world {F}/open.world --scene walk",
         "cellview-bench: --scene: no scene named 'walk' (the scenes: world-start, world-turn)"},
        {"ReplayStateIsTheWorld", kReplay + " --world {F}/open.world --state {F}/open.world {F}/walk.txt",
         "cellview-replay: cannot write {F}/open.world (the same file as --world {F}/open.world)"},
        {"WorldExportOntoAFolder", kAssets + " world export {F}/folder",
         "cellview-assets: cannot write {F}/folder (is a folder)"},
        {"WorldExportOverItsOwnWorld", kAssets + " world export --world {F}/open.world {F}/same.world",
         "cellview-assets: cannot write {F}/same.world (the same file as --world {F}/open.world)",
         [](const UserFolder& f) { fs::create_symlink(f.path() / "open.world", f.path() / "same.world"); }},
        {"WorldPictureOverItsRoute", kAssets + " world picture --route {F}/keep.txt {F}/keep.txt",
         "cellview-assets: cannot write {F}/keep.txt (the same file as --route {F}/keep.txt)"},
        {"WorldPictureOverAWriteProtectedFile", kAssets + " world picture {F}/keep.txt",
         "cellview-assets: cannot write {F}/keep.txt (Permission denied)",
         [](const UserFolder& f) { f.readOnly("keep.txt"); }, true},
    };
#ifdef CELLVIEW_VIEWER
    // The viewer checks before it opens a window; none is needed here.
    const std::string viewer = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(CELLVIEW_VIEWER) +
                               " --data {F}/data";
    const std::vector<Refusal> viewerRows = {
        {"ViewerRecordOntoAFolder", viewer + " --record {F}/folder", "cellview: cannot write {F}/folder (is a folder)"},
        {"ViewerRecordOntoADataFile", viewer + " --record {F}/data/NORM.PAL",
         "cellview: cannot write {F}/data/NORM.PAL (the same file as the data file {F}/data/NORM.PAL)"},
        {"ViewerRecordAndStateTheSame", viewer + " --record {F}/out --state {F}/out",
         "cellview: cannot write {F}/out (the same file as --state {F}/out)"},
        {"ViewerRecordOntoItsWorld", viewer + " --world {F}/open.world --record {F}/open.world",
         "cellview: cannot write {F}/open.world (the same file as --world {F}/open.world)"},
        {"ViewerStateOntoItsSettingsFile", viewer + " --config {F}/keep.txt --state {F}/keep.txt",
         "cellview: cannot write {F}/keep.txt (the same file as the settings file {F}/keep.txt)",
         [](const UserFolder& f) { f.put("keep.txt", "[window]\nvsync = true\n"); }},
        {"ViewerEmptyStateName", viewer + " --state ''", "cellview: --state: an empty name"},
        {"ViewerRecordOverAWriteProtectedFile", viewer + " --record {F}/keep.txt",
         "cellview: cannot write {F}/keep.txt (Permission denied)", [](const UserFolder& f) { f.readOnly("keep.txt"); },
         true},
    };
    rows.insert(rows.end(), viewerRows.begin(), viewerRows.end());
#endif
    return rows;
}

class RefusedOutput : public ::testing::TestWithParam<Refusal> {};

// Runs one row: build the folder, prepare it, note its contents, run the command, then compare.
// Standard error is compared whole, so a second line or a changed word fails as surely as a
// missing message.
TEST_P(RefusedOutput, IsOneLineAndStatus64WithNothingWritten) {
    const Refusal& c = GetParam();
    UserFolder folder;
    c.prepare(folder);
    // Taken after prepare, so that the links and files it made count as there before, and only
    // what the program does can show up as a difference.
    const auto before = folderContents(folder.path());
    std::optional<CommandResult> result;
    if (c.unprivileged) {
        result = testing::runCommandUnprivileged(folder.in(c.command));
        // An empty result means the command was never run, so it is a skip and not a failure.
        // GTEST_SKIP returns from the test, which keeps the lines below from reading an empty
        // optional.
        if (!result) GTEST_SKIP() << "cannot give up root's rights, and root writes whatever the permissions say";
    } else {
        result = testing::runCommand(folder.in(c.command));
    }
    EXPECT_EQ(result->status, kUsageError) << result->err;
    EXPECT_EQ(result->out, "");
    EXPECT_EQ(result->err, folder.in(c.message) + "\n");
    EXPECT_EQ(folderContents(folder.path()), before);
}

// Uses the row's name as the last part of the test's name, as in
// Programs/RefusedOutput.IsOneLineAndStatus64WithNothingWritten/GenerateEmptyName. GoogleTest
// wants these names unique and made of letters, digits and underscores only, which binds every new
// row.
INSTANTIATE_TEST_SUITE_P(Programs, RefusedOutput, ::testing::ValuesIn(refusals()),
                         [](const auto& row) { return std::string(row.param.name); });

// A file is written under a fresh temporary name made exclusively, so a
// link planted where a temporary name could be expected is never followed.
TEST(TemporaryFiles, APlantedLinkIsNeverFollowed) {
    UserFolder folder;
    const fs::path f = folder.path();
    // Made before the run, so that a link can already stand beside the place of the first picture.
    fs::create_directories(f / "png");
    for (const char* name : {"data/block.gfx.tmp", "data/NORM.PAL.tmp", "data/data.gfx.tmp", "png/frame_00000.png.tmp"})
        fs::create_symlink(f / "keep.txt", f / name);
    // The four links are part of this picture of the folder, so one that is removed or replaced
    // shows up too.
    const auto before = folderContents(f);
    // Both runs have to succeed: a run that failed early would write nothing and so pass the
    // comparison below without having tested anything.
    ASSERT_EQ(testing::runCommand(folder.in(kAssets + " generate {F}/data")).status, 0);
    ASSERT_EQ(testing::runCommand(folder.in(kReplay + " --png {F}/png {F}/walk.txt")).status, 0);
    // The folder holds the default data already, so all that is new are the
    // pictures; the links and what they lead to are as they were.
    auto after = folderContents(f);
    // Takes out only the new pictures. The planted png/frame_00000.png.tmp starts with the same
    // prefix, so the test on its ending keeps it in the comparison, while png/frame_00000.png is
    // dropped.
    std::erase_if(after, [](const auto& entry) {
        return entry.first.starts_with("png/frame_") && !entry.first.ends_with(".tmp");
    });
    EXPECT_EQ(after, before);
    // All four links lead to this file, so a write through any of them would have changed its
    // text.
    EXPECT_EQ(testing::readTextFile(f / "keep.txt"), "keep me");
}

// Root may replace a write-protected file (it could write it anyway); the
// new file keeps the old one's permissions rather than turning writable.
TEST(OutputPermissions, AReplacedFileKeepsItsPermissions) {
    UserFolder folder;
    folder.readOnly("keep.txt");
    const CommandResult result = testing::runCommand(
        folder.in(std::string(CELLVIEW_REPLAY_TOOL) + " --data {F}/data --state {F}/keep.txt {F}/walk.txt"));
    // Any user but root is held to the file's permissions and gets the refusal, status 64; the
    // checks further down apply to a run as root only.
    if (::geteuid() != 0) {
        EXPECT_EQ(result.status, kUsageError);
        return;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    // The same three read bits that readOnly set. A new file left with its usual mode would carry
    // the owner's write bit and fail here.
    EXPECT_EQ(fs::status(folder.path() / "keep.txt").permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Shows that the file really was replaced; one left untouched would keep its permissions as
    // well and pass the check above.
    EXPECT_NE(testing::readTextFile(folder.path() / "keep.txt"), "keep me");
}

}  // namespace
}  // namespace cellview
