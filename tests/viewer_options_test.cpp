// The viewer's command line: help, and one-line errors with status 64 before
// any window is opened.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace cellview {
namespace {

using testing::runCommand;

using testing::kUsageError;

// No display to open a window on, and no data files: a command line that
// got past parsing ends there, with 69 (no window) or 2 (no data files).
testing::CommandResult viewer(const std::string& arguments) {
    return runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(CELLVIEW_VIEWER) +
                      " --data /nonexistent-folder " + arguments);
}

TEST(ViewerOptions, HelpListsEveryOption) {
    const auto result = viewer("--help");
    EXPECT_EQ(result.status, 0);
    for (const char* option : {"--data", "--xms-kib", "--record", "--scaling", "--no-aspect", "--fullscreen",
                               "--window", "--mouse-sensitivity", "--no-vsync", "--frames", "--state", "F12"})
        EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

class BadCommandLine : public ::testing::TestWithParam<const char*> {};

TEST_P(BadCommandLine, OneLineAndStatus64) {
    const auto result = viewer(GetParam());
    EXPECT_EQ(result.status, kUsageError);
    EXPECT_EQ(result.out, "");
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(result.err.rfind("cellview: ", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Options, BadCommandLine,
                         ::testing::Values("--bogus", "extra-argument", "--scaling fuzzy", "--scaling",
                                           "--mouse-sensitivity 0.05", "--mouse-sensitivity 11",
                                           "--mouse-sensitivity fast", "--mouse-sensitivity nan",
                                           "--mouse-sensitivity inf", "--mouse-sensitivity -nan", "--record ''",
                                           "--window 100x100", "--window 1280",
                                           "--window 1280x960x2", "--window 99999999999x200", "--window 16385x200",
                                           "--xms-kib -1", "--no-vsync=maybe"));

TEST(ViewerOptions, AWindowSizeOutOfRangeIsToldTheRange) {
    for (const char* size : {"100x100", "99999999999x200", "640x16385"}) {
        const auto result = viewer(std::string("--window ") + size);
        EXPECT_EQ(result.status, kUsageError) << size;
        EXPECT_NE(result.err.find("from 320x200 to 16384x16384, got '" + std::string(size) + "'"), std::string::npos)
            << result.err;
    }
}

TEST(ViewerOptions, AGoodCommandLineGetsAsFarAsTheDisplay) {
    const auto result = viewer("--scaling integer --no-aspect --window 640x400 --mouse-sensitivity 2.5 --no-vsync");
    EXPECT_TRUE(result.status == 69 || result.status == 2) << result.status << " " << result.err;
}

// A display that is not there, named: one line, status 69, before any output
// or recording is made. (The display library leaks when it fails to connect,
// in code that is not ours; sanitizer builds must not count that.)
TEST(ViewerOptions, NoDisplayIsOneLineAndStatus69WithNothingWritten) {
    testing::ScratchFolder out;
    const auto result =
        runCommand("env -u WAYLAND_DISPLAY DISPLAY=:65000 SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 " +
                   std::string(CELLVIEW_VIEWER) +
                   " --data " + testing::defaultDataFolder().string() + " --record " +
                   (out.path() / "r.txt").string() + " --state " + (out.path() / "s.jsonl").string() +
                   " --frames " + (out.path() / "f.raw").string());
    EXPECT_EQ(result.status, 69);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("cellview: no display to open a window on", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

}  // namespace
}  // namespace cellview
