// SHA-256 digests as lowercase hexadecimal, over the system's crypto library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace cellview {

std::string sha256Hex(std::span<const uint8_t> bytes);
// Nothing when the file cannot be read to its end.
std::optional<std::string> sha256HexOfFile(const std::filesystem::path& path);

}  // namespace cellview
