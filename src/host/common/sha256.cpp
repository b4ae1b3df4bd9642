// SHA-256 through the EVP digest interface.
#include "host/common/sha256.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

#include <openssl/evp.h>

namespace cellview {

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

Context startDigest() {
    Context context(EVP_MD_CTX_new());
    if (context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) context.reset();
    return context;
}

std::optional<std::string> finishHex(EVP_MD_CTX* context) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, digest.data(), &length) != 1) return std::nullopt;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

}  // namespace

std::string sha256Hex(std::span<const uint8_t> bytes) {
    Context context = startDigest();
    if (!context || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1) return {};
    return finishHex(context.get()).value_or(std::string());
}

std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path, uint64_t atMost) {
    std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
    Context context = startDigest();
    if (!file || !context) return std::nullopt;
    std::array<unsigned char, 65536> buffer{};
    size_t n = 0;
    while (atMost > 0 &&
           (n = std::fread(buffer.data(), 1, static_cast<size_t>(std::min<uint64_t>(buffer.size(), atMost)),
                           file.get())) > 0) {
        if (EVP_DigestUpdate(context.get(), buffer.data(), n) != 1) return std::nullopt;
        atMost -= n;
    }
    if (std::ferror(file.get())) return std::nullopt;
    return finishHex(context.get());
}

}  // namespace cellview
