// Writing and reading the recording's header lines.
#include "host/common/session_header.h"

#include "assets/asset_files.h"
#include "host/common/sha256.h"
#include "platform/host_xms_driver.h"

namespace cellview {

namespace {

// Writes the comment lines at the head of a recording that name the data files, world and saved
// state it was made with, and reads them back to warn when a replay would run on something else.
// Files are compared by SHA-256 digest. The writer and the line parsers share the prefixes below,
// so a change to one of them leaves the digests in existing recordings unfound. The readers go
// through the whole script and pass over lines they don't recognise.
constexpr std::string_view kDataPrefix = "# data ";
constexpr std::string_view kUnreadable = "unreadable";
constexpr std::string_view kSha256 = "sha256 ";
constexpr std::string_view kWorldPrefix = "# world ";
constexpr std::string_view kStatePrefix = "# state sha256 ";

// A name read from a script is accepted only if it is one of these three, so recordedDataDigests()
// gives dataFileWarnings() no other path to open.
bool knownDataFile(std::string_view name) {
    return name == kTexturePagesFile || name == kPaletteFile || name == kBackgroundFile;
}

// A data file is known by the bytes the engine reads from it, its record:
// what lies beyond never changes a frame, and an endless file (a link to
// /dev/zero) is read no further than the engine does.
std::optional<std::string> digestOfRecord(const std::filesystem::path& folder, std::string_view name) {
    // Any name other than the first two gets the background's length, so callers must pass a known
    // data file.
    const uint64_t record = name == kTexturePagesFile ? uint64_t{kTexturePageCount} * uint64_t{kPageBytes}
                            : name == kPaletteFile    ? uint64_t{kPaletteRecordBytes}
                                                      : uint64_t{kBackgroundRecordBytes};
    return sha256HexOfFile(folder / name, record);
}

// Also drops the carriage return that a script with CRLF line ends leaves on each line.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// "# data NAME sha256 HEX" or "# data NAME unreadable".
std::optional<DataDigest> parseDataLine(std::string_view line) {
    line = trimmed(line);
    if (!line.starts_with(kDataPrefix)) return std::nullopt;
    line.remove_prefix(kDataPrefix.size());
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    // An empty digest stands for "unreadable" and is filled in only when the line carries a
    // sha256.
    DataDigest digest{std::string(line.substr(0, space)), std::nullopt};
    const std::string_view rest = trimmed(line.substr(space + 1));
    if (!knownDataFile(digest.file)) return std::nullopt;
    // The digest's text is kept as it stands, with no check that it is hex. With nothing after
    // "sha256" the trimmed text lacks the prefix's final space, so the line is refused.
    if (rest.starts_with(kSha256)) digest.sha256 = std::string(trimmed(rest.substr(kSha256.size())));
    else if (rest != kUnreadable) return std::nullopt;
    return digest;
}

// "# world NAME sha256 HEX"; the name may hold spaces, the digest is last.
std::optional<WorldDigest> parseWorldLine(std::string_view line) {
    line = trimmed(line);
    if (!line.starts_with(kWorldPrefix)) return std::nullopt;
    line.remove_prefix(kWorldPrefix.size());
    const std::string marker = " " + std::string(kSha256);
    // Searching from the end lets the name itself contain the marker: "a sha256 b.txt sha256 12ab"
    // is the file "a sha256 b.txt" with digest "12ab". A marker at 0 would mean an empty name.
    const size_t at = line.rfind(marker);
    if (at == std::string_view::npos || at == 0) return std::nullopt;
    const std::string_view hex = trimmed(line.substr(at + marker.size()));
    if (hex.empty() || hex.find(' ') != std::string_view::npos) return std::nullopt;
    return WorldDigest{std::string(line.substr(0, at)), std::string(hex)};
}

}  // namespace

// Digests the text in memory; `file` is only the label stored beside it, and nothing is opened.
WorldDigest digestWorldText(const std::string& file, std::string_view text) {
    return WorldDigest{file, sha256Hex(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))};
}

// The first well-formed world line wins.
std::optional<WorldDigest> recordedWorldDigest(std::string_view script) {
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        if (auto digest = parseWorldLine(script.substr(start, end - start))) return digest;
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::string> worldWarning(const std::optional<WorldDigest>& recorded,
                                        const std::optional<WorldDigest>& now) {
    // A missing digest means the generated world, so two missing ones agree.
    if (!recorded && !now) return std::nullopt;
    if (!recorded) return now->file + " is not the generated world the script was recorded on";
    if (!now) return "the script was recorded on the world file " + recorded->file + ", not the generated world";
    // Only the digests are compared: the same world under another file name gives no warning.
    if (recorded->sha256 == now->sha256) return std::nullopt;
    return now->file + " differs from the world file the script was recorded on (" + recorded->file + ")";
}

std::vector<DataDigest> digestDataFiles(const std::filesystem::path& folder) {
    std::vector<DataDigest> digests;
    // The fixed order is also the order of the header's data lines. A file without a digest keeps
    // its entry, which is written as unreadable.
    for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile})
        digests.push_back(DataDigest{name, digestOfRecord(folder, name)});
    return digests;
}

// Each line starts with '#', so parseReplayScript() skips the header and the recording can be
// replayed as it is.
std::string formatRecordingHeader(const RecordingHeader& header) {
    std::string text = "# cellview " + header.version + " session recording; replay it with cellview-replay\n";
    text += "# frame lines: [@N] MS DX DY BUTTONS [KEYS]\n";
    for (const DataDigest& d : header.data) {
        text += std::string(kDataPrefix) + d.file + " ";
        text += d.sha256 ? std::string(kSha256) + *d.sha256 : std::string(kUnreadable);
        text += "\n";
    }
    if (header.world) {
        // A name is one line of the header, whatever the path holds.
        std::string name = header.world->file;
        for (char& c : name)
            if (c == '\n' || c == '\r') c = '?';
        // The digest must stay last on the line, as parseWorldLine() takes what follows the last
        // marker and refuses it if it holds a space.
        text += std::string(kWorldPrefix) + name + " " + std::string(kSha256) + header.world->sha256 + "\n";
    }
    // The note in brackets follows after a space, which is where recordedStateDigest() cuts the
    // digest off.
    if (header.stateSha256)
        text += std::string(kStatePrefix) + *header.stateSha256 + " (starts from this saved state: --load-state)\n";
    // Written only when the size isn't the default, so a header without this line means the
    // default.
    if (header.xmsKiB != HostXmsDriver::kDefaultFreeKiB)
        text += "# recorded with --xms-kib " + std::to_string(header.xmsKiB) + "; replay it with the same\n";
    return text;
}

std::optional<std::string> recordedStateDigest(std::string_view script) {
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        std::string_view line = trimmed(script.substr(start, end - start));
        if (line.starts_with(kStatePrefix)) {
            line.remove_prefix(kStatePrefix.size());
            // Without a space find() gives npos, and the rest of the line is the digest.
            return std::string(line.substr(0, line.find(' ')));
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::vector<DataDigest> recordedDataDigests(std::string_view script) {
    std::vector<DataDigest> digests;
    size_t start = 0;
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) end = script.size();
        // Malformed lines are passed over without an error, and a file named twice is kept twice.
        if (auto digest = parseDataLine(script.substr(start, end - start))) digests.push_back(*digest);
        start = end + 1;
    }
    return digests;
}

std::vector<std::string> dataFileWarnings(const std::vector<DataDigest>& recorded,
                                          const std::filesystem::path& folder) {
    std::vector<std::string> warnings;
    for (const DataDigest& r : recorded) {
        const std::optional<std::string> now = digestOfRecord(folder, r.file);
        // Two empty digests compare equal, so a file that was unreadable then and has no digest
        // now gives no warning.
        if (now == r.sha256) continue;
        const std::string path = (folder / r.file).string();
        // The two differ here, so an empty recorded digest means the file can be read now.
        if (!r.sha256) warnings.push_back(path + " was unreadable when the script was recorded");
        else if (!now) warnings.push_back(path + " cannot be read, but the script was recorded with it");
        else warnings.push_back(path + " differs from the data file the script was recorded with");
    }
    return warnings;
}

}  // namespace cellview
