// The safe-write library: output paths checked, files told apart by what
// they are, new versions put in place whole, added-to files taken back, and
// no planted link ever followed.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "platform/files/output_paths.h"
#include "platform/files/safe_write.h"
#include "support/posix_conditions.h"
#include "support/test_support.h"

namespace cellview {
namespace {

namespace fs = std::filesystem;
using testing::folderContents;
using testing::ScratchFolder;

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The stream is a temporary, so the file is written out and closed before the next statement runs.
// Binary mode keeps the bytes exactly as given. A failure to open goes unreported here and would
// only show in a later check of the contents.
void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Follows links, as ::stat does, so a link gives the mode of the file it leads to. The mask drops
// the file type and keeps the permission, set-id and sticky bits. A path that cannot be examined
// gives 0, which looks the same as a file with no permissions at all.
uint32_t permissionsOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<uint32_t>(st.st_mode & 07777) : 0;
}

struct ClaimCase {
    const char* name;
    // Makes the files in the folder and names the claims: output first, then
    // the other claim, which is an input unless `bothOutputs`.
    std::function<std::pair<fs::path, fs::path>(const fs::path&)> make;
    // Decides both how the second path is claimed and which label the expected message carries:
    // "--frames" for an output, "the script" for an input.
    bool bothOutputs;
    bool clash;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

const ClaimCase kClaimCases[] = {
    {"SameNewName", [](const fs::path& f) { return std::pair{f / "x", f / "x"}; }, true, true},
    {"SameNewNameSpelledOtherwise",
     [](const fs::path& f) {
         // The folder has to exist for "sub/.." to lead anywhere. The file x itself does not
         // exist, so there is no file yet to compare, and the match must come from where the two
         // spellings lead.
         fs::create_directory(f / "sub");
         return std::pair{f / "x", f / "sub" / ".." / "x"};
     },
     true, true},
    {"HardLinkOfTheInput",
     [](const fs::path& f) {
         put(f / "script", "1 0 0 0\n");
         // A hard link is a second name for one file, so comparing paths, even resolved ones,
         // would miss that writing the output destroys the input.
         fs::create_hard_link(f / "script", f / "other-name");
         return std::pair{f / "other-name", f / "script"};
     },
     false, true},
    {"LinkToTheInput",
     [](const fs::path& f) {
         put(f / "block.gfx", "pages");
         // Here the output is the link and the input its target, so the claim has to be judged by
         // the file the link leads to.
         fs::create_symlink(f / "block.gfx", f / "link");
         return std::pair{f / "link", f / "block.gfx"};
     },
     false, true},
    {"TwoFiles",
     [](const fs::path& f) {
         put(f / "a", "same bytes");
         // Equal contents must not count as the same file; only identity does.
         put(f / "b", "same bytes");
         return std::pair{f / "a", f / "b"};
     },
     false, false},
    {"TwoNewNames", [](const fs::path& f) { return std::pair{f / "frames.raw", f / "state.jsonl"}; }, true, false},
    {"DevicesAreNotCounted", [](const fs::path&) { return std::pair{fs::path("/dev/null"), fs::path("/dev/null")}; },
     true, false},
};

class Claims : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(Claims, TellFilesApartByWhatTheyAre) {
    const ClaimCase& c = GetParam();
    ScratchFolder folder;
    // The files are made before any claim, so that the claims are checked against what is really
    // in the folder.
    const auto [output, other] = c.make(folder.path());
    FileClaims claims;
    // The output that cannot be written comes first in the message and the other claim goes in the
    // brackets. HardLinkOfTheInput expects "cannot write F/other-name (the same file as the script
    // F/script)", where F is the scratch folder. The label "--state" does not appear in it.
    claims.output(output, "--state");
    if (c.bothOutputs) claims.output(other, "--frames");
    else claims.input(other, "the script");
    const std::string clash = claims.clash();
    // An empty string is the answer for claims that go together, so there is no message to
    // compare.
    if (!c.clash) {
        EXPECT_EQ(clash, "");
        return;
    }
    EXPECT_EQ(clash, "cannot write " + output.string() + " (the same file as " +
                         (c.bothOutputs ? "--frames " : "the script ") + other.string() + ")");
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold
// nothing but letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Files, Claims, ::testing::ValuesIn(kClaimCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OutputPaths, SayWhyAFileCannotBeWritten) {
    ScratchFolder folder;
    const fs::path f = folder.path();
    put(f / "file", "x");
    fs::create_directory(f / "folder");
    // The link's target is never created, which makes it the link that leads nowhere.
    fs::create_symlink(f / "gone", f / "dangling");
    // An empty problem means that the path can be written. Trouble with the path itself is told
    // bare, while trouble with its parent starts with the parent's name: for no/such.txt the
    // answer is the path of "no" followed by ": no such folder".
    const struct {
        fs::path path;
        std::string problem;
    } cases[] = {
        {"", "an empty name"},
        {f / "folder", "is a folder"},
        {f / "folder/", "names a folder, not a file"},
        {f / "no" / "such.txt", (f / "no").string() + ": no such folder"},
        {f / "file" / "inside.txt", (f / "file").string() + ": not a folder"},
        {f / "dangling", "a link that leads nowhere"},
        {f / "file", ""},
        {f / "folder" / "new.txt", ""},
        {"/dev/null", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fileOutputProblem(c.path), c.problem) << c.path;
    EXPECT_EQ(folderOutputProblem(f / "file"), "not a folder");
    EXPECT_EQ(folderOutputProblem(f / "file" / "deeper"), (f / "file").string() + ": not a folder");
    // Neither folder exists and that is no problem for a folder output, whereas a file output is
    // refused when its parent is missing.
    EXPECT_EQ(folderOutputProblem(f / "new" / "deeper"), "");
    EXPECT_EQ(folderOutputProblem(""), "an empty name");
}

// Root may write anything, so these run as a user the permissions hold for.
TEST(OutputPaths, WriteProtectionHoldsForAnOrdinaryUser) {
    ScratchFolder folder;
    const fs::path f = folder.path();
    fs::permissions(f, fs::perms::all);  // the user below must reach in
    put(f / "keep.txt", "mine");
    // Mode 0444: the file can be read by everyone and written by nobody but root.
    fs::permissions(f / "keep.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(f / "locked");
    put(f / "locked" / "open.raw", "frames");
    // The file is open to everyone, so any refusal below must come from the folder around it.
    fs::permissions(f / "locked" / "open.raw", fs::perms::all);
    // Mode 0755 lets other users list and enter the folder but not add entries to it. It is set
    // last, after the file inside has been made.
    fs::permissions(f / "locked", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
    // The body hands back a count of wrong answers instead of using expectations, and the count
    // arrives as the status. A status of 2 would mean that two of the four answers were wrong.
    const auto status = testing::runUnprivileged([&] {
        int wrong = 0;
        wrong += fileOutputProblem(f / "keep.txt") != "Permission denied";
        wrong += fileOutputProblem(f / "locked" / "new.txt") != (f / "locked").string() + ": Permission denied";
        // A new version is written beside the old one; adding to it is not.
        wrong += fileOutputProblem(f / "locked" / "open.raw") != (f / "locked").string() + ": Permission denied";
        // Appending needs no new entry in the folder, so the file's own permissions decide and the
        // same path is now accepted.
        wrong += fileOutputProblem(f / "locked" / "open.raw", OutputWay::Appended) != "";
        return wrong;
    });
    // No status means that the body could not be run as an ordinary user, which says nothing about
    // the library, so the test is skipped and not failed.
    if (!status) GTEST_SKIP() << "cannot give up root's rights";
    EXPECT_EQ(*status, 0);
}

TEST(ReplacingFile, TheOldFileStaysUntilTheNewOneIsWhole) {
    ScratchFolder folder;
    const fs::path target = folder.path() / "state.jsonl";
    put(target, "old\n");
    ::chmod(target.c_str(), 0640);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.open(target)) << file.error();
        ASSERT_TRUE(file.write("new\n"));
        // Before commit the new text must not be visible under the target's name, so a run that
        // stops here loses nothing.
        EXPECT_EQ(testing::readTextFile(target), "old\n");
        ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(testing::readTextFile(target), "new\n");
    // The replacement is a new file, so the old one's mode has to be carried over. 0640 is used
    // because it differs from the 0644 that new files commonly get.
    EXPECT_EQ(permissionsOf(target), 0640u);
    {
        // Goes out of scope without commit, which must drop the new text and remove whatever was
        // made to hold it.
        ReplacingFile dropped;
        ASSERT_TRUE(dropped.open(target));
        dropped.write("never\n");
    }
    // Comparing the whole folder and not just the target also catches a temporary left behind by
    // either block.
    EXPECT_EQ(folderContents(folder.path()), (std::map<std::string, std::string>{{"state.jsonl", "new\n"}}));
}

TEST(ReplacingFile, ALinkKeepsLeadingToTheFile) {
    ScratchFolder folder;
    fs::create_directory(folder.path() / "real");
    put(folder.path() / "real" / "session.txt", "old");
    // The target is relative to the folder that holds the link, not to the current folder of the
    // test.
    fs::create_symlink("real/session.txt", folder.path() / "session.txt");
    std::string error;
    // Putting a new file at the link's own name would turn the link into a plain file and leave
    // real/session.txt old. The new contents have to go in at the far end.
    ASSERT_TRUE(replaceFile(folder.path() / "session.txt", bytesOf("new"), error)) << error;
    EXPECT_EQ(folderContents(folder.path()), (std::map<std::string, std::string>{{"real/", ""},
                                                                                  {"real/session.txt", "new"},
                                                                                  {"session.txt", "link to real/session.txt"}}));
}

// The longest name a folder entry may have is written like any other.
TEST(ReplacingFile, TheLongestNameIsWrittenToo) {
    ScratchFolder folder;
    // 255 bytes is the usual limit for one name on Linux file systems. A temporary named by adding
    // something to the target's name would be too long to create.
    const fs::path target = folder.path() / std::string(255, 'n');
    put(target, "old");
    std::string error;
    ASSERT_TRUE(replaceFile(target, bytesOf("new"), error)) << error;
    EXPECT_EQ(folderContents(folder.path()), (std::map<std::string, std::string>{{std::string(255, 'n'), "new"}}));
}

TEST(ReplacingFile, ADeviceIsWrittenInPlace) {
    ReplacingFile file;
    ASSERT_TRUE(file.open("/dev/null")) << file.error();
    EXPECT_TRUE(file.write("gone"));
    EXPECT_TRUE(file.commit()) << file.error();
    // Had a plain file been put in the device's place, as is done for ordinary targets, this would
    // no longer be a character device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ReplacingFile full;
    ASSERT_TRUE(full.open("/dev/full"));
    // /dev/full refuses every write with "No space left on device". The text may be held back
    // until commit, so the test accepts a failure at either step.
    EXPECT_FALSE(full.write("no room") && full.commit());
    EXPECT_EQ(full.error(), "/dev/full: No space left on device");
}

TEST(ReplaceFiles, AFailureLeavesTheWholeOldSet) {
    ScratchFolder folder;
    const fs::path f = folder.path();
    put(f / "block.gfx", "old pages");
    put(f / "NORM.PAL", "old palette");
    // A folder stands where the last of the three files should go, so the set fails although the
    // first two could be written.
    fs::create_directory(f / "data.gfx");
    const auto before = folderContents(f);
    const std::vector<uint8_t> pages = bytesOf("new pages");
    const std::vector<uint8_t> palette = bytesOf("new palette");
    const std::vector<uint8_t> background = bytesOf("new background");
    std::string error;
    EXPECT_FALSE(replaceFiles({{f / "block.gfx", pages}, {f / "NORM.PAL", palette}, {f / "data.gfx", background}},
                              error));
    EXPECT_EQ(error, (f / "data.gfx").string() + ": is a folder");
    // The two good files must still be old and no temporaries may remain: the set changes as a
    // whole or not at all.
    EXPECT_EQ(folderContents(f), before);
}

TEST(AppendingFile, ARunTakenBackLeavesTheFileAsItWas) {
    ScratchFolder folder;
    const fs::path frames = folder.path() / "frames.raw";
    put(frames, "earlier run");
    {
        AppendingFile file;
        ASSERT_TRUE(file.open(frames)) << file.error();
        // Large enough that undo should not get by with just forgetting text that is still waiting
        // in a small buffer; what has reached the file must be cut off again.
        file.write(std::string(100000, 'x'));
        file.undo();
    }
    EXPECT_EQ(testing::readTextFile(frames), "earlier run");
    {
        AppendingFile file;
        ASSERT_TRUE(file.open(frames));
        file.write(" and this one");
        EXPECT_TRUE(file.close()) << file.error();
    }
    EXPECT_EQ(testing::readTextFile(frames), "earlier run and this one");
    const fs::path fresh = folder.path() / "fresh.raw";
    {
        AppendingFile file;
        ASSERT_TRUE(file.open(fresh));
        file.write("partial");
        file.undo();
    }
    // The file did not exist before open, so taking the run back means removing it, not leaving it
    // empty.
    EXPECT_FALSE(fs::exists(fresh));
}

// A link planted at the name a file is created under is never followed, to
// nothing or to a file elsewhere.
TEST(CreateNew, NeverFollowsAPlantedLink) {
    ScratchFolder folder;
    const fs::path f = folder.path();
    put(f / "elsewhere", "precious");
    fs::create_symlink(f / "elsewhere", f / "to-a-file");
    fs::create_symlink(f / "nothing", f / "to-nothing");
    for (const char* name : {"to-a-file", "to-nothing"}) {
        os::File file;
        // Creation must be exclusive: a link already at the name counts as an existing entry,
        // whether or not its target exists. Checking for existence first would not do, since a
        // dangling link looks like a free name to a check that follows links.
        EXPECT_EQ(os::createNew(f / name, 0644, file), std::errc::file_exists) << name;
        EXPECT_FALSE(file.isOpen());
    }
    EXPECT_EQ(testing::readTextFile(f / "elsewhere"), "precious");
    // Following the dangling link would have created its target.
    EXPECT_FALSE(fs::exists(f / "nothing"));
}

}  // namespace
}  // namespace cellview
