// The default data files (placeholder pictures until the real art lands).
#include "assets/default_data.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "assets/asset_files.h"

namespace cellview {

// Builds the three data files in memory, sized by the same constants the loaders read with, and
// writes them to a folder. The pictures hold colour numbers, eight ramps of 32, which the
// generated palette turns into colours. Each file goes out under a temporary name and is then
// renamed, and the first failure ends the sequence with its reason in error, leaving files already
// replaced in place.
DataFiles generateDefaultData() {
    DataFiles files;
    files.texturePages.assign(static_cast<size_t>(kTexturePageCount) * kPageBytes, 0);
    for (int page = 0; page < kTexturePageCount; ++page) {
        for (int v = 0; v < kPageSide; ++v) {
            for (int u = 0; u < kPageSide; ++u) {
                const int ramp = page % 8;
                // Squares of 16 texels alternate between shades 8..15 and 24..31, so the sum never
                // leaves its 32-colour ramp. Page 9 at u 17, v 0 gives ramp 1, shade 25, byte 57.
                const int shade = 8 + ((u / 16 + v / 16) % 2) * 16 + (u % 8);
                files.texturePages[static_cast<size_t>(page * kPageBytes + v * kPageSide + u)] =
                    static_cast<uint8_t>(ramp * 32 + shade);
            }
        }
    }
    files.palette.assign(kPaletteRecordBytes, 0);
    for (int c = 0; c < 256; ++c) {
        const int ramp = c / 32;
        // Level peaks at 62, inside the 6-bit range. Background colour 172 is ramp 5, level 24,
        // hence red 24, green 12, blue 24.
        const int level = (c % 32) * 2;
        files.palette[static_cast<size_t>(c * 3)] = static_cast<uint8_t>((ramp & 1) ? level : level / 2);
        files.palette[static_cast<size_t>(c * 3 + 1)] = static_cast<uint8_t>((ramp & 2) ? level : level / 2);
        files.palette[static_cast<size_t>(c * 3 + 2)] = static_cast<uint8_t>((ramp & 4) ? level : level / 2);
    }
    files.background.assign(kBackgroundRecordBytes, static_cast<uint8_t>(5 * 32 + 12));
    return files;
}

bool writeFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::filesystem::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = temporary.string() + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = temporary.string() + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += static_cast<size_t>(wrote);
    }
    // The data is flushed before the rename, so the final name isn't switched to bytes still
    // waiting to reach the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = temporary.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path.string() + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool writeDataFiles(const DataFiles& files, const std::filesystem::path& folder, std::string& error) {
    return writeFileAtomically(folder / kTexturePagesFile, files.texturePages, error) &&
           writeFileAtomically(folder / kPaletteFile, files.palette, error) &&
           writeFileAtomically(folder / kBackgroundFile, files.background, error);
}

}  // namespace cellview
