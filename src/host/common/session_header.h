// The comment lines a session recording starts with: the program version and
// the SHA-256 of the record the engine reads from each data file, so that a
// replay on other data files can say so. They are script comments, skipped by the script parser.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cellview {

struct DataDigest {
    std::string file;                   // block.gfx, NORM.PAL or data.gfx
    std::optional<std::string> sha256;  // nothing: the file could not be read
};

// The three data files in `folder`, in loading order.
std::vector<DataDigest> digestDataFiles(const std::filesystem::path& folder);

struct RecordingHeader {
    std::string version;
    std::vector<DataDigest> data;
    uint32_t xmsKiB = 0;  // named when not the default
};

std::string formatRecordingHeader(const RecordingHeader& header);

// The data-file lines of a script (other comments and frame lines ignored);
// only the three data files' names are taken.
std::vector<DataDigest> recordedDataDigests(std::string_view script);

// The recorded files whose digest in `folder` is not the recorded one, as
// one warning line each (no line end).
std::vector<std::string> dataFileWarnings(const std::vector<DataDigest>& recorded,
                                          const std::filesystem::path& folder);

}  // namespace cellview
