// cellview-assets check: file sizes as the engine reads them, then the
// palette ramps, lone texels on the surfaces, the hud page and the sky pages.
#include "check.h"

#include <cctype>

#include "assets/asset_files.h"
#include "check_rules.h"
#include "data_folder.h"
#include "picture_roles.h"
#include "render/render_context.h"

namespace cellview {

namespace {

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The engine opens its files by their exact names; on a file system that
// tells letter cases apart, "norm.pal" is not found.
std::string otherCaseHint(const std::filesystem::path& dir, const std::string& name) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string found = entry.path().filename().string();
        if (found != name && lowerCase(found) == lowerCase(name))
            return " (there is " + found + ", but the name must be written " + name + ")";
    }
    return "";
}

// "N bytes" for a file of a known length, "more than M bytes" otherwise.
std::string lengthOf(const std::filesystem::path& path, size_t moreThan) {
    std::error_code ec;
    const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (ec || size <= moreThan) return "more than " + std::to_string(moreThan) + " bytes";
    return std::to_string(size) + " bytes";
}

// Reads one data file; a missing, unreadable or short file is an error (the
// engine stops), a longer one a warning (the rest is never read).
bool readChecked(const std::filesystem::path& dir, const char* name, size_t recordBytes, std::vector<uint8_t>& bytes,
                 CheckReport& report) {
    const std::filesystem::path path = dir / name;
    if (!isPresent(path)) {
        report.errors.push_back(std::string(name) + ": not found" + otherCaseHint(dir, name));
        return false;
    }
    // The record and one byte more tell all the engine would see, however
    // large the file (or endless, as a link to /dev/zero).
    std::string error;
    if (!readFileStart(path, recordBytes + 1, bytes, error)) {
        report.errors.push_back(error);
        return false;
    }
    if (bytes.size() < recordBytes) {
        report.errors.push_back(std::string(name) + ": " + std::to_string(bytes.size()) + " bytes, the engine reads " +
                                std::to_string(recordBytes) + " and stops with run-time error 100");
        return false;
    }
    if (bytes.size() > recordBytes) {
        bytes.resize(recordBytes);
        report.warnings.push_back(std::string(name) + ": " + lengthOf(path, recordBytes) + ", longer than the " +
                                  std::to_string(recordBytes) + " the engine reads; the rest is never read");
    }
    return true;
}

}  // namespace

CheckReport checkDataFolder(const std::filesystem::path& dir) {
    CheckReport report;
    std::string error;
    if (!requireFolder(dir, error)) {
        report.errors.push_back(error);
        return report;
    }
    std::vector<uint8_t> pages;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> background;
    const size_t pagesBytes = static_cast<size_t>(kTexturePageCount) * kPageBytes;
    if (readChecked(dir, kTexturePagesFile, pagesBytes, pages, report)) {
        for (int k = 0; k < kTexturePageCount; ++k)
            if (pageKind(k) == PictureKind::Texture)
                checkLoneTexels(pages.data() + static_cast<size_t>(k) * kPageBytes, k, report.warnings);
        checkHudPage(pages.data() + static_cast<size_t>(kHudPage) * kPageBytes, report.warnings);
        checkSkyPages(pages.data() + static_cast<size_t>(kSkyNearPage) * kPageBytes,
                      pages.data() + static_cast<size_t>(kSkyFarPage) * kPageBytes, report.warnings);
    }
    if (readChecked(dir, kPaletteFile, kPaletteRecordBytes, palette, report)) checkPalette(palette, report.warnings);
    readChecked(dir, kBackgroundFile, kBackgroundRecordBytes, background, report);
    return report;
}

}  // namespace cellview
