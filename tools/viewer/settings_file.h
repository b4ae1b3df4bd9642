// The viewer's settings file: an INI text of "name = value" lines in
// [sections], with # or ; comments. Read through inih; written back by
// changing only the value of the lines concerned (or adding lines), so the
// user's comments, order and spacing stay as they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cellview {

struct SettingsEntry {
    std::string section;
    std::string name;
    std::string value;
    int line = 0;
};

// A check of one entry: an empty string when the entry is good, else what
// is wrong with it.
using SettingsCheck = std::string (*)(const SettingsEntry& entry, void* context);

class SettingsText {
public:
    explicit SettingsText(std::string text = {}) : text_(std::move(text)) {}

    // Every entry, in file order; on a fault, "line N: what" for the first.
    std::optional<std::string> parse(std::vector<SettingsEntry>& entries) const;

    // Sets `name` in `section` to `value`: the last line that sets it keeps
    // its place and inline comment; a new one goes to the end of its section,
    // or of a new section at the end.
    void set(const std::string& section, const std::string& name, const std::string& value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// The file's text; nothing when there is no file; `error` set when there is
// one that cannot be read.
std::optional<std::string> readSettingsFile(const std::filesystem::path& path, std::string& error);
// Writes the whole text under a temporary name beside the file and renames it
// into place, so a crash or a full disk leaves the old file whole; makes the
// folder when there is none. Through a link, the file it leads to is written;
// the file keeps its rights. False with `error` set when it cannot.
bool writeSettingsFile(const std::filesystem::path& path, const std::string& text, std::string& error);

}  // namespace cellview
