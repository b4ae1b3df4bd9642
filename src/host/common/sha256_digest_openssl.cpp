// SHA-256 through libcrypto's EVP digest interface.
#include "host/common/sha256_digest.h"

#include <openssl/evp.h>

namespace cellview {

// Hashes through one libcrypto context, made together with the state. The flag good starts true
// only if the context was allocated and initialised, falls at the first failed update() and is
// cleared by a successful finish(); after that both calls report failure.
struct Sha256Digest::State {
    struct ContextFree {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, ContextFree> context{EVP_MD_CTX_new()};
    // Must stay declared after context: members are initialised in order, and this one uses it.
    bool good = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
};

Sha256Digest::Sha256Digest() : state_(std::make_unique<State>()) {}
Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::update(std::span<const uint8_t> bytes) {
    state_->good = state_->good && EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) == 1;
    return state_->good;
}

std::optional<std::array<uint8_t, 32>> Sha256Digest::finish() {
    std::array<uint8_t, 32> digest{};
    unsigned int length = 0;
    if (!state_->good || EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) != 1 ||
        length != digest.size())
        return std::nullopt;
    state_->good = false;  // a context is finished once
    return digest;
}

}  // namespace cellview
