// The viewer's settings file: values written back without losing a word the
// user wrote, faults named by their line, and the file's values as options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "settings_file.h"
#include "support/posix_conditions.h"
#include "support/test_support.h"
#include "viewer_settings.h"

namespace cellview {
namespace {

using testing::ScratchFolder;

// Checks how settings text is edited, how it becomes options and how it is stored. Text goes
// through parse into a list of SettingsEntry, and applySettings turns that list into a
// ViewerSettings; each hands back a problem only on a fault, so ASSERT_FALSE means success. The
// editing tests compare the whole text after set, so a lost blank or comment fails them as well.
// The file tests work in a ScratchFolder and look at contents, links, rights and leftover files.
const char* const kUserFile =
    "# my settings\n"
    "[window]\n"
    "; keep it sharp\n"
    "scaling = integer   ; crisp\n"
    "fullscreen=false\n"
    "\n"
    "# the gamepad comes later\n"
    "[keys]\n"
    "walk-forward = I, Up\n";

TEST(SettingsText, SettingAValueKeepsEverythingElse) {
    SettingsText text(kUserFile);
    // The line has no blanks around its '=', and the new value must keep it that way.
    text.set("window", "fullscreen", "true");
    // Only the word 'integer' gives way; the three blanks and the comment behind it stay.
    text.set("window", "scaling", "smooth");
    // A name the section lacks goes after its last entry, before the blank line and the comment
    // that lead to [keys].
    text.set("window", "width", "800");
    // A missing section is added at the end of the text, set off by a blank line.
    text.set("gamepad", "dead-zone", "0.3");
    EXPECT_EQ(text.text(),
              "# my settings\n"
              "[window]\n"
              "; keep it sharp\n"
              "scaling = smooth   ; crisp\n"
              "fullscreen=true\n"
              "width = 800\n"
              "\n"
              "# the gamepad comes later\n"
              "[keys]\n"
              "walk-forward = I, Up\n"
              "\n"
              "[gamepad]\n"
              "dead-zone = 0.3\n");
    // What was written reads back as what was set.
    std::vector<SettingsEntry> entries;
    ASSERT_FALSE(text.parse(entries));
    ViewerSettings settings;
    ASSERT_FALSE(applySettings(entries, settings));
    EXPECT_EQ(settings.display.scaling, ScalingMode::Smooth);
    EXPECT_TRUE(settings.display.fullscreen);
    EXPECT_EQ(settings.display.windowWidth, 800);
    // Fractions are held in thousandths: 0.3 becomes 300.
    EXPECT_EQ(settings.pad.deadZonePerMille, 300);
}

TEST(SettingsText, AnEmptyValueIsFilledInTheLinesOwnSpacing) {
    // 'x =' has a blank before the sign, so one is added after it; 'y=' gets none; 'width = '
    // already ends in one and must not get a second.
    SettingsText text("[window]\nx =\ny=\nwidth = \n");
    text.set("window", "x", "32");
    text.set("window", "y", "24");
    text.set("window", "width", "800");
    EXPECT_EQ(text.text(), "[window]\nx = 32\ny=24\nwidth = 800\n");
}

TEST(SettingsText, AFileWithoutAFinalLineEndStillTakesNewLines) {
    // Without a line end added first, the new entry would run on as 'falsewidth = 640'.
    SettingsText text("[window]\nvsync = false");
    text.set("window", "width", "640");
    EXPECT_EQ(text.text(), "[window]\nvsync = false\nwidth = 640\n");
}

TEST(ViewerSettings, TheDefaultFileIsEveryDefault) {
    std::vector<SettingsEntry> entries;
    // The default text takes the same path as a user's file, so a default changed only in the text
    // or only in the struct shows up in the comparisons below.
    ASSERT_FALSE(SettingsText(defaultSettingsText()).parse(entries));
    ViewerSettings read;
    ASSERT_FALSE(applySettings(entries, read));
    const ViewerSettings defaults;
    EXPECT_EQ(read.display.scaling, defaults.display.scaling);
    EXPECT_EQ(read.display.shape, defaults.display.shape);
    EXPECT_EQ(read.display.vsync, defaults.display.vsync);
    EXPECT_FALSE(read.display.placed);
    EXPECT_EQ(read.mouseSensitivityPerMille, defaults.mouseSensitivityPerMille);
    EXPECT_EQ(read.pad.deadZonePerMille, defaults.pad.deadZonePerMille);
    for (size_t i = 0; i < kActionCount; ++i)
        EXPECT_EQ(read.keys.keysFor(static_cast<Action>(i)), defaults.keys.keysFor(static_cast<Action>(i)));
}

TEST(ViewerSettings, TheFilesValuesBecomeOptions) {
    std::vector<SettingsEntry> entries;
    // Keys may be parted by a blank, as here, or by a comma, as in kUserFile. An 'end' with
    // nothing after the sign is valid and leaves that action without keys.
    ASSERT_FALSE(SettingsText("[window]\naspect = square\nx = -20\ny = 40\n[mouse]\nsensitivity = 2.5\n"
                              "[gamepad]\npointer-speed = 0.5\n[keys]\nturn-left = Keypad4 j\nend =\n")
                     .parse(entries));
    ViewerSettings s;
    ASSERT_FALSE(applySettings(entries, s));
    EXPECT_EQ(s.display.shape, PixelShape::Square);
    EXPECT_TRUE(s.display.placed);
    EXPECT_EQ(s.display.windowX, -20);
    EXPECT_EQ(s.display.windowY, 40);
    EXPECT_EQ(s.mouseSensitivityPerMille, 2500);
    EXPECT_EQ(s.pad.pointerSpeedPerMille, 500);
    // The codes keep the order of the file: 92 for Keypad4, then 13 for j, which may be written in
    // lower case.
    EXPECT_EQ(s.keys.keysFor(Action::TurnLeft), (std::vector<uint16_t>{92, 13}));
    EXPECT_TRUE(s.keys.keysFor(Action::End).empty());
}

struct BadFile {
    const char* text;
    const char* message;
};

class BadSettings : public ::testing::TestWithParam<BadFile> {};

// The first fault is named with its line, and nothing of the file is used.
TEST_P(BadSettings, NameTheLineAndChangeNothing) {
    std::vector<SettingsEntry> entries;
    auto problem = SettingsText(GetParam().text).parse(entries);
    ViewerSettings s;
    // Either stage may find the fault; entries are applied only when parse found none.
    if (!problem) problem = applySettings(entries, s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, GetParam().message);
    // Some rows set 'scaling = smooth' correctly before their bad line, so Sharp here shows that
    // the good lines were not applied either.
    EXPECT_EQ(s.display.scaling, ScalingMode::Sharp);
    EXPECT_EQ(s.keys.keysFor(Action::WalkForward), KeyBindings::defaults().keysFor(Action::WalkForward));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettings,
    ::testing::Values(
        BadFile{"[window]\nscaling = smooth\nscaling\n", "line 3: not a [section] or a 'name = value' line"},
        BadFile{"[window]\nscaling = smooth\n[keys]\nwalk-forward = W, Banana\n",
                "line 4: no key is called 'Banana'"},
        BadFile{"[keys]\n\nstep-left = A, F11\n", "line 3: F11 is kept for the viewer itself"},
        BadFile{"[keys]\nstep-left = Space\n", "line 2: Space is kept for the viewer itself"},
        BadFile{"[keys]\njump = J\n",
                "line 2: no action 'jump' (walk-forward, walk-back, step-left, step-right, turn-left, turn-right, "
                "relief-on, relief-off, end)"},
        BadFile{"[window]\nscaling = fuzzy\n", "line 2: scaling must be sharp, integer or smooth, not 'fuzzy'"},
        BadFile{"[window]\nwidth = 100\n", "line 2: width must be 320 ... 16384, not '100'"},
        BadFile{"[mouse]\nsensitivity = 11\n", "line 2: sensitivity must be 0.1 ... 10, not '11'"},
        BadFile{"[gamepad]\ndead-zone = 0\n", "line 2: dead-zone must be 0.05 ... 0.9, not '0'"},
        BadFile{"[window]\nfullscreen = maybe\n", "line 2: fullscreen must be true or false, not 'maybe'"},
        BadFile{"[window]\ncolour = red\n", "line 2: no setting 'colour' in [window]"},
        BadFile{"[window]\nscaling = sharp\n  smooth\n", "line 3: a value must stay on the line of its name"}),
    [](const auto& test) { return std::to_string(test.index); });

TEST(SettingsFile, WritingReplacesTheFileWholeAndMakesItsFolder) {
    ScratchFolder scratch;
    const auto path = scratch.path() / "cellview" / "cellview.conf";
    std::string error;
    ASSERT_TRUE(writeSettingsFile(path, "[window]\nvsync = false\n", error)) << error;
    ASSERT_TRUE(writeSettingsFile(path, "[window]\nvsync = true\n", error)) << error;
    EXPECT_EQ(readSettingsFile(path, error), std::optional<std::string>("[window]\nvsync = true\n"));
    // Nothing of the temporary files is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    // A missing file gives no text but is not an error, so the message stays empty.
    EXPECT_FALSE(readSettingsFile(scratch.path() / "none.conf", error));
    EXPECT_EQ(error, "");
}

// A file linked in from elsewhere is written there and stays linked; a file
// its owner made private stays private.
TEST(SettingsFile, WritingKeepsALinkAndTheFilesRights) {
    ScratchFolder scratch;
    const auto kept = scratch.path() / "dotfiles" / "cellview.conf";
    const auto path = scratch.path() / "config" / "cellview" / "cellview.conf";
    std::string error;
    ASSERT_TRUE(writeSettingsFile(kept, "[window]\nvsync = false\n", error)) << error;
    // Set after the first write, so the check at the end shows whether the second write kept the
    // mode.
    chmod(kept.c_str(), 0600);
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(kept, path);
    ASSERT_TRUE(writeSettingsFile(path, "[window]\nvsync = true\n", error)) << error;
    // Renaming a new file onto path would replace the link itself and leave the old text in kept.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readSettingsFile(kept, error), std::optional<std::string>("[window]\nvsync = true\n"));
    struct stat info {};
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(kept.parent_path()), {}), 1);
}

TEST(SettingsFile, AFolderThatCannotBeWrittenIsAnErrorAndLeavesTheFile) {
    ScratchFolder scratch;
    const auto path = scratch.path() / "cellview.conf";
    std::string error;
    ASSERT_TRUE(writeSettingsFile(path, "kept\n", error));
    // No file can be created in the folder now, though the existing one could still be written in
    // place.
    chmod(scratch.path().c_str(), 0555);
    // Root ignores permission bits, so the write runs without root's rights. 0 means it failed
    // with the expected message, 1 that it succeeded, 2 that it failed with another message.
    const auto status = testing::runUnprivileged([&] {
        std::string e;
        return writeSettingsFile(path, "lost\n", e) ? 1 : (e.find("cannot save the settings") == 0 ? 0 : 2);
    });
    // The rights come back before the skip below can leave the test, so the folder can be emptied
    // again.
    chmod(scratch.path().c_str(), 0755);
    if (!status) GTEST_SKIP() << "cannot give up root's rights here";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(readSettingsFile(path, error), std::optional<std::string>("kept\n"));
}

}  // namespace
}  // namespace cellview
