// Loading the data files record by record.
#include "assets/asset_files.h"

#include <cerrno>

#include "platform/files/os_files.h"
#include "platform/texture_store.h"
#include "render/lighting_tables.h"

namespace cellview {

namespace {

// The call sites a stop can name; see the README for the table.
constexpr uint16_t kLoaderSegment = 0x0001;
enum : uint16_t { kSiteOpen = 0, kSiteRead = 4, kSiteClose = 8 };
constexpr uint16_t kPagesSites = 0x0010;
constexpr uint16_t kPaletteSites = 0x0020;
constexpr uint16_t kBackgroundSites = 0x0030;

// The run-time error numbers for what the host reports. A file that exists
// but cannot be read is "access denied", whatever the host's reason.
uint16_t errorCodeFor(int err) {
    switch (err) {
        case ENOENT: return kErrorFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kErrorPathNotFound;
        case EMFILE:
        case ENFILE: return kErrorTooManyOpenFiles;
        default: return kErrorAccessDenied;
    }
}

RuntimeError errorAt(uint16_t code, uint16_t sites, uint16_t site) {
    return RuntimeError{code, ErrorSite{kLoaderSegment, static_cast<uint16_t>(sites + site)}};
}

// One data file opened for reading only: the program never writes, and a
// read-only file must load (a read-write open would refuse it).
class RecordFile {
public:
    RecordFile(const std::filesystem::path& path, uint16_t sites) : sites_(sites) {
        fd_ = os::openForReading(path);
        if (fd_ < 0) error_ = errorAt(errorCodeFor(errno), sites_, kSiteOpen);
    }
    ~RecordFile() {
        if (fd_ >= 0) os::closeForReading(fd_);
    }
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const std::optional<RuntimeError>& error() const { return error_; }

    // One whole record, or the stop: 100 when the file ends first.
    std::optional<RuntimeError> readRecord(uint8_t* buffer, size_t size) {
        size_t done = 0;
        while (done < size) {
            const std::ptrdiff_t got = os::readSome(fd_, buffer + done, size - done);
            if (got < 0) return errorAt(errorCodeFor(errno), sites_, kSiteRead);
            if (got == 0) return errorAt(kErrorReadShort, sites_, kSiteRead);
            done += static_cast<size_t>(got);
        }
        return std::nullopt;
    }

    std::optional<RuntimeError> close() {
        const int fd = fd_;
        fd_ = -1;
        if (os::closeForReading(fd) != 0) return errorAt(errorCodeFor(errno), sites_, kSiteClose);
        return std::nullopt;
    }

private:
    int fd_ = -1;
    uint16_t sites_;
    std::optional<RuntimeError> error_;
};

}  // namespace

std::optional<RuntimeError> loadTexturePages(const std::filesystem::path& folder, TexturePage& texturePage,
                                             TexturePage& reliefMap, XmsBlockStore& store) {
    RecordFile file(folder / kTexturePagesFile, kPagesSites);
    if (file.error()) return file.error();
    for (int k = 0; k < kTexturePageCount; ++k) {
        if (auto error = file.readRecord(texturePage.data(), kPageBytes)) return error;
        if (k == kReliefSourcePage) buildReliefMap(texturePage, reliefMap);
        store.storeBlock(k, texturePage.data());
    }
    return file.close();
}

std::optional<RuntimeError> loadPalette(const std::filesystem::path& folder, PaletteBuffer& palette) {
    RecordFile file(folder / kPaletteFile, kPaletteSites);
    if (file.error()) return file.error();
    if (auto error = file.readRecord(palette.data(), palette.size())) return error;
    return file.close();
}

std::optional<RuntimeError> loadBackground(const std::filesystem::path& folder, ScreenBuffer& background) {
    RecordFile file(folder / kBackgroundFile, kBackgroundSites);
    if (file.error()) return file.error();
    if (auto error = file.readRecord(background.pixels.data(), background.pixels.size())) return error;
    return file.close();
}

}  // namespace cellview
