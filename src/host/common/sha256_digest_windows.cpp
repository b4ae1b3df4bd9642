// SHA-256 through Windows' CNG hashing (bcrypt.dll), present on every
// supported Windows.
#include "host/common/sha256_digest.h"

#include <windows.h>
#include <bcrypt.h>

namespace cellview {

// Hashes through a CNG provider handle and a hash object, both opened with the state. The flag
// good is set only when both opened; a failed update() or a successful finish() clears it, and
// from then on neither call hashes anything.
struct Sha256Digest::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool good = false;
    State() {
        good = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) &&
               BCRYPT_SUCCESS(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0));
    }
    ~State() {
        // The hash object goes before the provider it was made from. Either handle is still null
        // if its opening failed.
        if (hash) BCryptDestroyHash(hash);
        if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

Sha256Digest::Sha256Digest() : state_(std::make_unique<State>()) {}
Sha256Digest::~Sha256Digest() = default;

bool Sha256Digest::update(std::span<const uint8_t> bytes) {
    // The call takes at most 4 GiB at once.
    while (state_->good && !bytes.empty()) {
        // Pieces of at most 1 GiB fit a ULONG: 2.5 GiB go in as 1, 1 and 0.5.
        const ULONG piece = static_cast<ULONG>(std::min<size_t>(bytes.size(), 1u << 30));
        // The cast only satisfies the parameter type; the call does not change the input.
        state_->good = BCRYPT_SUCCESS(BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes.data()), piece, 0));
        bytes = bytes.subspan(piece);
    }
    return state_->good;
}

std::optional<std::array<uint8_t, 32>> Sha256Digest::finish() {
    std::array<uint8_t, 32> digest{};
    if (!state_->good || !BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, digest.data(), digest.size(), 0)))
        return std::nullopt;
    state_->good = false;  // a hash object is finished once
    return digest;
}

}  // namespace cellview
