// The viewer with a settings file, in windows on a virtual X server driven
// with xdotool: the file's keys and sizes are used, the command line wins
// over them, the window's changes are written back with the user's comments
// kept, a bad file is one line and no failed start, and a config folder that
// cannot be written is said once. Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "host/common/replay_script.h"
#include "support/posix_conditions.h"
#include "support/test_support.h"
#include "support/virtual_display.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::ScratchFolder;

class ViewerConfig : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new testing::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        if (testing::runCommand("command -v xdotool").status != 0 || display_->name().empty())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        std::filesystem::permissions(scratch_.path(), std::filesystem::perms::owner_all |
                                                          std::filesystem::perms::group_read |
                                                          std::filesystem::perms::group_exec |
                                                          std::filesystem::perms::others_read |
                                                          std::filesystem::perms::others_exec);
    }

    // The shell line that runs the viewer with `arguments` and, once its
    // window shows, types `input`; its status is the viewer's.
    std::string session(const std::string& arguments, const std::string& input) const {
        const std::string x = "DISPLAY=" + display_->name() + " ";
        return "(" + x + "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + path("config") + " " +
               CELLVIEW_VIEWER + " --data " + testing::defaultDataFolder().string() + " " + arguments +
               " & viewer=$!; " + x + "timeout 20 xdotool search --sync --onlyvisible --name '^cellview$' >/dev/null;" +
               " sleep 0.5; " + x + "xdotool " + input + " >/dev/null; wait $viewer)";
    }

    std::string path(const char* name) const { return (scratch_.path() / name).string(); }

    static inline testing::VirtualDisplay* display_ = nullptr;
    ScratchFolder scratch_;
};

ReplayScript recorded(const std::string& file) {
    ReplayScript script;
    EXPECT_FALSE(parseReplayScript(readTextFile(file), script).has_value());
    return script;
}

bool walked(const ReplayScript& script) {
    for (const ScriptLine& line : script.lines)
        if (line.frame.keys[17]) return true;
    return false;
}

TEST_F(ViewerConfig, TheFileIsUsedTheCommandLineWinsAndTheWindowsChangesAreKept) {
    const std::string conf = path("mine.conf");
    const std::string mine =
        "# mine: keep this\n"
        "[window]\n"
        "scaling = smooth   ; soft\n"
        "width = 800\n"
        "height = 600\n"
        "\n"
        "[keys]\n"
        "# walk with I\n"
        "walk-forward = I\n";
    {
        std::FILE* f = std::fopen(conf.c_str(), "w");
        std::fputs(mine.c_str(), f);
        std::fclose(f);
    }
    const auto run = testing::runCommand(session("--config " + conf + " --window 640x480 --record " + path("r.txt"),
                                                 "keydown i sleep 0.3 keyup i key F11 sleep 1.2 key Escape"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(walked(recorded(path("r.txt")))) << "I did not walk";
    const std::string kept = readTextFile(conf);
    // Every line the user wrote is there as written, but the values the
    // window changed; the window opened at the command line's size.
    EXPECT_EQ(kept.rfind("# mine: keep this\n[window]\nscaling = smooth   ; soft\nwidth = 640\nheight = 480\n", 0), 0u)
        << kept;
    EXPECT_NE(kept.find("fullscreen = true\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n[keys]\n# walk with I\nwalk-forward = I\n"), std::string::npos) << kept;
    EXPECT_FALSE(std::filesystem::exists(path("config"))) << "the default file was written too";
}

TEST_F(ViewerConfig, ABadFileIsOneLineAndTheRunGoesOnWithoutIt) {
    std::filesystem::create_directories(path("config") + std::string("/cellview"));
    const std::string conf = path("config") + std::string("/cellview/cellview.conf");
    const std::string bad = "[window]\nscaling = smooth\nwidth = huge\n[keys]\nwalk-forward = I\n";
    {
        std::FILE* f = std::fopen(conf.c_str(), "w");
        std::fputs(bad.c_str(), f);
        std::fclose(f);
    }
    const auto run = testing::runCommand(
        session("--record " + path("r.txt"), "keydown w sleep 0.3 keyup w key F11 sleep 1.2 key Escape"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "cellview: " + conf + " line 3: width must be 320 ... 16384, not 'huge'; its settings are not "
                       "used\n");
    EXPECT_TRUE(walked(recorded(path("r.txt")))) << "W, the default, did not walk";
    EXPECT_EQ(readTextFile(conf), bad) << "a bad file was written over";
}

TEST_F(ViewerConfig, AConfigFolderThatCannotBeWrittenIsSaidOnce) {
    const std::string folder = path("config") + std::string("/cellview");
    std::filesystem::create_directories(folder);
    chmod(path("config").c_str(), 0755);
    chmod(folder.c_str(), 0555);
    const auto run = testing::runCommandUnprivileged(
        session("", "key F11 sleep 1 key F11 sleep 1 key F11 sleep 1 key Escape"));
    chmod(folder.c_str(), 0755);
    if (!run) GTEST_SKIP() << "cannot give up root's rights here";
    ASSERT_EQ(run->status, 0) << run->err;
    EXPECT_EQ(run->err, "cellview: cannot save the settings to " + folder +
                            "/cellview.conf: Permission denied; the window's changes are not kept\n");
    EXPECT_EQ(std::count(run->err.begin(), run->err.end(), '\n'), 1) << run->err;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
}  // namespace cellview
