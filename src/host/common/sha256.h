// SHA-256 digests as lowercase hexadecimal, over the system's crypto library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace cellview {

std::string sha256Hex(std::span<const uint8_t> bytes);
// Of the file's first `atMost` bytes (all of a shorter file): nothing when
// they cannot be read. A file far larger than that, or endless, costs no more.
std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path, uint64_t atMost);

}  // namespace cellview
