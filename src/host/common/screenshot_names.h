// Fresh names for screenshots, cellview-0001.png, cellview-0002.png, ...: each
// one created exclusively, so that no existing file is ever overwritten, even
// one made by another program between two screenshots.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cellview {

// "cellview-0001.png" for 1; more digits past 9999.
std::string screenshotName(int number);

class ScreenshotNamer {
public:
    explicit ScreenshotNamer(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Creates the next file whose name is free, empty, and returns its path;
    // nothing with `error` set when no file can be created.
    std::optional<std::filesystem::path> reserve(std::string& error);

private:
    std::filesystem::path folder_;
    int next_ = 1;
};

}  // namespace cellview
