// Screenshot names: numbered from 1, each file created exclusively, never
// one that exists.
#include <gtest/gtest.h>

#include <fstream>

#include "host/common/screenshot_names.h"
#include "support/test_support.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::ScratchFolder;

TEST(ScreenshotNames, FourDigitsAndMoreWhenNeeded) {
    EXPECT_EQ(screenshotName(1), "cellview-0001.png");
    EXPECT_EQ(screenshotName(42), "cellview-0042.png");
    EXPECT_EQ(screenshotName(12345), "cellview-12345.png");
}

TEST(ScreenshotNames, TakesTheNextFreeNameAndOverwritesNothing) {
    ScratchFolder folder;
    std::ofstream(folder.path() / "cellview-0001.png") << "mine";
    std::ofstream(folder.path() / "cellview-0003.png") << "also mine";
    ScreenshotNamer namer(folder.path());
    std::string error;
    EXPECT_EQ(namer.reserve(error), folder.path() / "cellview-0002.png");
    EXPECT_EQ(namer.reserve(error), folder.path() / "cellview-0004.png");
    // A file made by someone else between two screenshots is skipped too.
    std::ofstream(folder.path() / "cellview-0005.png") << "theirs";
    EXPECT_EQ(namer.reserve(error), folder.path() / "cellview-0006.png");
    EXPECT_EQ(readTextFile(folder.path() / "cellview-0001.png"), "mine");
    EXPECT_EQ(readTextFile(folder.path() / "cellview-0003.png"), "also mine");
    EXPECT_EQ(readTextFile(folder.path() / "cellview-0005.png"), "theirs");
    // A new namer over the same folder starts over and still skips them all.
    ScreenshotNamer again(folder.path());
    EXPECT_EQ(again.reserve(error), folder.path() / "cellview-0007.png");
}

TEST(ScreenshotNames, AFolderThatCannotBeWrittenIsAnError) {
    ScreenshotNamer namer("/nonexistent-folder");
    std::string error;
    EXPECT_FALSE(namer.reserve(error).has_value());
    EXPECT_NE(error.find((std::filesystem::path("/nonexistent-folder") / "cellview-0001.png").string()), std::string::npos);
}

}  // namespace
}  // namespace cellview
