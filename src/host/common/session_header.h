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

// The world file a session ran on; a session on the generated world names none.
struct WorldDigest {
    std::string file;  // as named on the command line
    std::string sha256;
};

// The digest of a world file's text, named `file`.
WorldDigest digestWorldText(const std::string& file, std::string_view text);

struct RecordingHeader {
    std::string version;
    std::vector<DataDigest> data;
    uint32_t xmsKiB = 0;  // named when not the default
    std::optional<WorldDigest> world = std::nullopt;
    // The SHA-256 of the state file the session started from, if it did.
    std::optional<std::string> stateSha256 = std::nullopt;
};

std::string formatRecordingHeader(const RecordingHeader& header);

// The state-file line of a script: the SHA-256 of the saved state its first
// frame runs from; nothing for a session that started from the beginning.
std::optional<std::string> recordedStateDigest(std::string_view script);

// The data-file lines of a script (other comments and frame lines ignored);
// only the three data files' names are taken.
std::vector<DataDigest> recordedDataDigests(std::string_view script);

// The world line of a script ("# world NAME sha256 HEX"); nothing when the
// script names none, as a session on the generated world does.
std::optional<WorldDigest> recordedWorldDigest(std::string_view script);

// One warning line when the replay runs on another world than the recorded
// one (`now` nothing: the generated world); nothing when they are the same.
std::optional<std::string> worldWarning(const std::optional<WorldDigest>& recorded,
                                        const std::optional<WorldDigest>& now);

// The recorded files whose digest in `folder` is not the recorded one, as
// one warning line each (no line end).
std::vector<std::string> dataFileWarnings(const std::vector<DataDigest>& recorded,
                                          const std::filesystem::path& folder);

}  // namespace cellview
