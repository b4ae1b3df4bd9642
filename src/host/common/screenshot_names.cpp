// Creating screenshot files under fresh names.
#include "host/common/screenshot_names.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/system/file_calls.h"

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
        const int fd = os::openForWriting(path, true);
        if (fd >= 0) {
            os::closeFile(fd);
            ++next_;
            return path;
        }
        if (errno != EEXIST) {
            error = "cannot create " + path.string() + ": " + std::strerror(errno);
            return std::nullopt;
        }
    }
    error = "no free screenshot name left in " + folder_.string();
    return std::nullopt;
}

}  // namespace cellview
