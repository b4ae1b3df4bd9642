// Bounded reads through the C library's streams, the same on every system.
#include "platform/files/bounded_read.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <memory>

#include "platform/files/os_files.h"

namespace cellview {

namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Up to `atMost` bytes from `in` into `out` (a byte vector or a string);
// false at a read error, with `why`.
template <typename Bytes>
bool readUpTo(std::FILE* in, size_t atMost, Bytes& out, std::string& why) {
    // In pieces, so that a short file costs no more than its length.
    constexpr size_t kPiece = 1 << 16;
    out.clear();
    while (out.size() < atMost) {
        const size_t start = out.size();
        out.resize(start + std::min(kPiece, atMost - start));
        const size_t got = std::fread(out.data() + start, 1, out.size() - start, in);
        out.resize(start + got);
        if (got == 0) break;
    }
    if (!std::ferror(in)) return true;
    why = std::strerror(errno != 0 ? errno : EIO);
    return false;
}

constexpr const char* kFolder = "is a folder, not a file";

bool isFolder(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// The file opened for reading; null with `why` when it cannot be.
std::unique_ptr<std::FILE, FileClose> openForReading(const std::filesystem::path& path, std::string& why) {
    if (isFolder(path)) {
        why = kFolder;
        return nullptr;
    }
    std::unique_ptr<std::FILE, FileClose> in(os::openStream(path, "rb"));
    if (!in) why = std::strerror(errno);
    return in;
}

std::string sizeText(size_t bytes) {
    if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool readFileStart(const std::filesystem::path& path, size_t atMost, std::vector<uint8_t>& bytes,
                   std::string& error) {
    bytes.clear();
    std::string why;
    auto in = openForReading(path, why);
    if (in && readUpTo(in.get(), atMost, bytes, why)) return true;
    error = path.string() + ": " + (why == kFolder ? why : "cannot be read (" + why + ")");
    return false;
}

bool readTextAtMost(std::FILE* in, size_t limit, std::string& text, std::string& why) {
    if (!readUpTo(in, limit + 1, text, why)) return false;
    if (text.size() <= limit) return true;
    text.clear();
    text.shrink_to_fit();
    why = "longer than " + sizeText(limit);
    return false;
}

bool readTextAtMost(const std::filesystem::path& path, size_t limit, std::string& text, std::string& why) {
    // A file that says it is longer (a sparse one of gigabytes) is not read
    // at all; only devices and pipes have to be read to tell.
    std::error_code ec;
    if (const uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > limit) {
        why = "longer than " + sizeText(limit);
        return false;
    }
    auto in = openForReading(path, why);
    return in && readTextAtMost(in.get(), limit, text, why);
}

}  // namespace cellview
