// Reading an input no further than a limit: a file far larger than memory,
// a sparse one of gigabytes, or an endless one (a link to /dev/zero) costs
// no more than the limit and one byte, which tells that it is longer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace cellview {

// The first `atMost` bytes of the file, or all of it when it is shorter;
// false with `error` ("PATH: why") when it cannot be read.
bool readFileStart(const std::filesystem::path& path, size_t atMost, std::vector<uint8_t>& bytes,
                   std::string& error);

// The whole text when it is no longer than `limit` bytes; false with `why`
// (no name in it) when it cannot be read or is longer.
bool readTextAtMost(const std::filesystem::path& path, size_t limit, std::string& text, std::string& why);
// The same from an open stream, standard input say; it is left open.
bool readTextAtMost(std::FILE* in, size_t limit, std::string& text, std::string& why);

}  // namespace cellview
