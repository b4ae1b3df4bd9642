// Names and reading shared by export, import and check.
#include "data_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "assets/asset_files.h"

namespace cellview {

std::string countOf(long count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string pagePictureName(int page) { return "page_" + std::to_string(page) + ".png"; }

bool requireFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    error = folder.string() + (std::filesystem::exists(folder, ec) ? ": not a folder" : ": no such folder");
    return false;
}

bool isPresent(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

bool readFileStart(const std::filesystem::path& path, size_t atMost, std::vector<uint8_t>& bytes,
                   std::string& error) {
    bytes.clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path.string() + ": is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read (" + std::strerror(errno) + ")";
        return false;
    }
    // In pieces, so that a short file costs no more than its length.
    constexpr size_t kPiece = 1 << 16;
    while (bytes.size() < atMost && in) {
        const size_t start = bytes.size();
        bytes.resize(start + std::min(kPiece, atMost - start));
        in.read(reinterpret_cast<char*>(bytes.data() + start), static_cast<std::streamsize>(bytes.size() - start));
        bytes.resize(start + static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) {
        error = path.string() + ": cannot be read";
        return false;
    }
    return true;
}

bool readWholeFile(const std::filesystem::path& path, size_t atLeast, std::vector<uint8_t>& bytes,
                   std::string& error) {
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
    return requireFolder(folder, error) &&
           readRecord(folder / kTexturePagesFile, static_cast<size_t>(kTexturePageCount) * kPageBytes,
                      files.texturePages, error) &&
           readRecord(folder / kPaletteFile, kPaletteRecordBytes, files.palette, error) &&
           readRecord(folder / kBackgroundFile, kBackgroundRecordBytes, files.background, error);
}

}  // namespace cellview
