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

// "STEM0001EXTENSION" for 1, as screenshotName for any kind of file.
std::string numberedName(const std::string& stem, int number, const std::string& extension);

class ScreenshotNamer {
public:
    // Screenshots unless told another stem and extension (save states).
    explicit ScreenshotNamer(std::filesystem::path folder, std::string stem = "cellview-",
                             std::string extension = ".png")
        : folder_(std::move(folder)), stem_(std::move(stem)), extension_(std::move(extension)) {}

    // Creates the next file whose name is free, empty, and returns its path;
    // nothing with `error` set when no file can be created.
    std::optional<std::filesystem::path> reserve(std::string& error);

private:
    std::filesystem::path folder_;
    std::string stem_;
    std::string extension_;
    int next_ = 1;
};

}  // namespace cellview
