// SHA-256 digests as text, of bytes in memory and of whole files.
#include "host/common/sha256.h"

#include <algorithm>
#include <array>
#include <memory>

#include "host/common/sha256_digest.h"
#include "platform/files/os_files.h"

namespace cellview {

namespace {

// Feeds bytes to a Sha256Digest and spells the 32 result bytes as 64 hexadecimal digits. Memory
// goes in as one piece, a file in blocks of up to 64 KiB, and both end in finishHex(). FileClose
// lets the owning pointer close the stream on every return.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::optional<std::string> finishHex(Sha256Digest& digest) {
    const auto bytes = digest.finish();
    if (!bytes) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t b : *bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

}  // namespace

std::string sha256Hex(std::span<const uint8_t> bytes) {
    Sha256Digest digest;
    digest.update(bytes);
    // A failed digest comes out as an empty string here, not as nothing.
    return finishHex(digest).value_or(std::string());
}

std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path, uint64_t atMost) {
    std::unique_ptr<std::FILE, FileClose> file(os::openStream(path, "rb"));
    if (!file) return std::nullopt;
    Sha256Digest digest;
    std::array<uint8_t, 65536> buffer{};
    size_t n = 0;
    // With atMost 70000 the reads ask for 65536 and then 4464 bytes.
    while (atMost > 0 &&
           (n = std::fread(buffer.data(), 1, static_cast<size_t>(std::min<uint64_t>(buffer.size(), atMost)),
                           file.get())) > 0) {
        if (!digest.update({buffer.data(), n})) return std::nullopt;
        atMost -= n;
    }
    // fread() gives 0 at the end and on an error alike; without this test the digest of a part
    // would pass for the whole.
    if (std::ferror(file.get())) return std::nullopt;
    return finishHex(digest);
}

}  // namespace cellview
