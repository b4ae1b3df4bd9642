// Creating screenshot files under fresh names.
#include "host/common/screenshot_names.h"

#include <cstdio>

#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Beyond this the folder is not worth searching further.
constexpr int kLastNumber = 999999;

}  // namespace

std::string screenshotName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "cellview-%04d.png", number);
    return name;
}

std::optional<std::filesystem::path> ScreenshotNamer::reserve(std::string& error) {
    for (; next_ <= kLastNumber; ++next_) {
        const std::filesystem::path path = folder_ / screenshotName(next_);
        os::File file;
        const std::error_code code = os::createNew(path, os::newFilePermissions(), file);
        if (!code) {
            os::closeFile(file);
            ++next_;
            return path;
        }
        if (code != std::errc::file_exists) {
            error = "cannot create " + path.string() + ": " + code.message();
            return std::nullopt;
        }
    }
    error = "no free screenshot name left in " + folder_.string();
    return std::nullopt;
}

}  // namespace cellview
