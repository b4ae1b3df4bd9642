// Writing and reading save states.
#include "host/common/state_files.h"

#include "host/common/sha256.h"
#include "platform/files/bounded_read.h"
#include "platform/files/safe_write.h"

namespace cellview {

namespace {

// Far more than any saved state holds; an endless file (a link to
// /dev/zero) is read no further.
constexpr size_t kLargestStateFile = size_t{16} << 20;

// The number in "cellview-state-NNNN.cvstate"; 0 for any other name.
int stateNumber(const std::string& name) {
    const std::string stem = kStateFileStem;
    const std::string extension = kStateFileExtension;
    // At least one character must stand between stem and extension, which also keeps the length
    // given to substr() below from wrapping under zero.
    if (name.size() <= stem.size() + extension.size() || !name.starts_with(stem) || !name.ends_with(extension))
        return 0;
    const std::string digits = name.substr(stem.size(), name.size() - stem.size() - extension.size());
    // Nine digits reach 999999999 at most, which fits an int, so stoi() cannot overflow. The
    // number of digits is otherwise free: "0012" and "12" both give 12, while a sign or a letter
    // gives 0.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

}  // namespace

ScreenshotNamer stateFileNamer(const std::filesystem::path& folder) {
    return ScreenshotNamer(folder, kStateFileStem, kStateFileExtension);
}

std::optional<StateFile> readStateFile(const std::filesystem::path& path, std::string& error) {
    StateFile state{path, {}, {}};
    std::string why;
    std::string text;
    if (!readTextAtMost(path, kLargestStateFile, text, why)) {
        error = "cannot read the state file " + path.string() + " (" + why + ")";
        return std::nullopt;
    }
    state.bytes.assign(text.begin(), text.end());
    // Taken from the bytes held here, not from a second read, so digest and bytes belong together
    // even if the file changes later.
    state.sha256 = sha256Hex(state.bytes);
    return state;
}

std::string stateRefusal(const std::filesystem::path& path, SnapshotStatus status) {
    return "the state file " + path.string() + " " + snapshotStatusText(status);
}

std::optional<std::filesystem::path> writeStateFile(ScreenshotNamer& namer, std::span<const uint8_t> snapshot,
                                                    std::string& error) {
    // The name is taken first, empty, so that no other file is ever
    // replaced; the bytes take its place once they are all on disk.
    const auto path = namer.reserve(error);
    if (!path) return std::nullopt;
    std::string why;
    if (replaceFile(*path, snapshot, why)) return path;
    const std::string prefix = path->string() + ": ";
    // A reason that already starts with the path loses it, so the message names the path once:
    // "PATH: disk full" becomes "cannot write PATH (disk full)".
    error = "cannot write " + path->string() + " (" + (why.starts_with(prefix) ? why.substr(prefix.size()) : why) + ")";
    std::error_code ignored;
    // Removes the file that holds the reserved name. A failure to remove it is ignored, so the
    // caller still gets the reason the write failed.
    std::filesystem::remove(*path, ignored);
    return std::nullopt;
}

std::optional<std::filesystem::path> newestStateFile(const std::filesystem::path& folder) {
    std::error_code ec;
    std::optional<std::filesystem::path> newest;
    int highest = 0;
    // With ec given, a folder that cannot be opened yields an empty range instead of an exception,
    // and the result is nothing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const int number = stateNumber(entry.path().filename().string());
        // Numbers decide, not file times or the order of the listing: 0010 wins over 0009. As
        // highest starts at 0, foreign names never pass, and neither does a file numbered 0000. Of
        // two names with the same number the first one met stays.
        if (number > highest) {
            highest = number;
            newest = entry.path();
        }
    }
    return newest;
}

std::string stateMismatch(const std::string& recording, const std::optional<std::string>& recorded,
                          const StateFile* given) {
    // Neither side naming a state is a match. The two tests after this one each handle one side
    // missing, so the last comparison can use both.
    if (!recorded && !given) return {};
    if (!recorded)
        return recording + " starts from the beginning, not from a saved state; replay it without --load-state";
    if (!given)
        return recording + " starts from a saved state (SHA-256 " + *recorded + "); give that state with --load-state FILE";
    // The digests are compared as text, so letter case counts; readStateFile() gives lowercase.
    if (given->sha256 != *recorded)
        return given->path.string() + " is not the state " + recording + " starts from (SHA-256 " + *recorded + ")";
    return {};
}

}  // namespace cellview
