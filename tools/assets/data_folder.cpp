// Names and reading shared by export, import and check.
#include "data_folder.h"

#include "assets/asset_files.h"

namespace cellview {

// Gives the asset tools their shared file names, counts and bounded file reading. readDataFiles
// checks the folder, then takes three fixed-size records through readRecord, while readWholeFile
// takes a file of unknown length up to a cap. Failures come back as false with a message in
// `error`.
std::string countOf(long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string pagePictureName(int page) { return "page_" + std::to_string(page) + ".png"; }

bool requireFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // Only the wording depends on this second look: a plain file gives "not a folder", a missing
    // path "no such folder".
    error = folder.string() + (std::filesystem::exists(folder, ec) ? ": not a folder" : ": no such folder");
    return false;
}

bool isPresent(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, not its target. A status that cannot be read has
    // type none, not not_found, so it counts as present.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool readWholeFile(const std::filesystem::path& path, size_t atLeast, std::vector<uint8_t>& bytes,
                   std::string& error) {
    // Asking for one byte beyond the limit lets the next test tell an oversized file from one of
    // exactly 64 MiB.
    if (!readFileStart(path, kLargestWholeFile + 1, bytes, error)) return false;
    if (bytes.size() > kLargestWholeFile) {
        error = path.string() + ": larger than " + std::to_string(kLargestWholeFile >> 20) + " MiB; not read";
        bytes.clear();
        return false;
    }
    if (bytes.size() < atLeast) {
        error = path.string() + ": " + std::to_string(bytes.size()) + " bytes, needs at least " +
                std::to_string(atLeast);
        return false;
    }
    return true;
}

// The record the engine reads, and no more.
bool readRecord(const std::filesystem::path& path, size_t recordBytes, std::vector<uint8_t>& bytes,
                std::string& error) {
    if (!readFileStart(path, recordBytes, bytes, error)) return false;
    if (bytes.size() < recordBytes) {
        error = path.string() + ": " + std::to_string(bytes.size()) + " bytes, needs at least " +
                std::to_string(recordBytes);
        return false;
    }
    return true;
}

bool readDataFiles(const std::filesystem::path& folder, DataFiles& files, std::string& error) {
    // The chain stops at the first fault, so `files` may already hold the earlier records when
    // this returns false.
    return requireFolder(folder, error) &&
           readRecord(folder / kTexturePagesFile, static_cast<size_t>(kTexturePageCount) * kPageBytes,
                      files.texturePages, error) &&
           readRecord(folder / kPaletteFile, kPaletteRecordBytes, files.palette, error) &&
           readRecord(folder / kBackgroundFile, kBackgroundRecordBytes, files.background, error);
}

}  // namespace cellview
