// One SHA-256 digest fed in pieces, over the system's own crypto library:
// libcrypto on POSIX systems, CNG (bcrypt) on Windows. The build picks the
// implementation file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace cellview {

class Sha256Digest {
public:
    Sha256Digest();
    ~Sha256Digest();
    Sha256Digest(const Sha256Digest&) = delete;
    Sha256Digest& operator=(const Sha256Digest&) = delete;

    // False once anything failed; the digest is then never given out.
    bool update(std::span<const uint8_t> bytes);
    std::optional<std::array<uint8_t, 32>> finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace cellview
