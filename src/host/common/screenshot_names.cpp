// Creating screenshot files under fresh names.
#include "host/common/screenshot_names.h"

#include <cstdio>

#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Beyond this the folder is not worth searching further.
constexpr int kLastNumber = 999999;

}  // namespace

// The width of four is a minimum: 7 gives "0007" and 12345 stays whole.
std::string numberedName(const std::string& stem, int number, const std::string& extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d", number);
    return stem + digits + extension;
}

std::string screenshotName(int number) { return numberedName("cellview-", number, ".png"); }

std::optional<std::filesystem::path> ScreenshotNamer::reserve(std::string& error) {
    // next_ is kept between calls, so a later call goes on after the last name instead of trying
    // the taken ones again.
    for (; next_ <= kLastNumber; ++next_) {
        const std::filesystem::path path = folder_ / numberedName(stem_, next_, extension_);
        os::File file;
        const std::error_code code = os::createNew(path, os::newFilePermissions(), file);
        if (!code) {
            // Only the name is wanted: the empty file stays behind to hold it.
            os::closeFile(file);
            // The return skips the loop's own increment.
            ++next_;
            return path;
        }
        // Only a taken name is worth another number; other errors end the search at once.
        if (code != std::errc::file_exists) {
            error = "cannot create " + path.string() + ": " + code.message();
            return std::nullopt;
        }
    }
    error = "no free " + stem_ + "NNNN" + extension_ + " name left in " + folder_.string();
    return std::nullopt;
}

}  // namespace cellview
