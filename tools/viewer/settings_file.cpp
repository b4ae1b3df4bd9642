// Reading, editing and writing the settings text.
#include "settings_file.h"

#include <cstdio>
#include <cstring>

#include <ini.h>

#include "platform/files/bounded_read.h"
#include "platform/files/safe_write.h"

namespace cellview {

namespace {

// A line of the text as the parser sees it.
struct Line {
    enum Kind { Blank, Comment, Section, Entry, Continuation, Other } kind = Blank;
    std::string section;  // the section it stands in (for a Section line: its own)
    std::string name;
    size_t start = 0;       // offsets into the text
    size_t valueStart = 0;  // Entry: where the value begins and ends
    size_t valueEnd = 0;
    size_t end = 0;  // the line end, before '\n'
};

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The lines the way inih reads them: ; and # start comments at a line's
// start, " ;" an inline one, a line that starts with blanks after an entry
// continues it.
std::vector<Line> scan(const std::string& text) {
    std::vector<Line> lines;
    std::string section;
    bool afterEntry = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        Line line;
        line.start = at;
        line.end = end;
        const std::string raw = text.substr(at, end - at);
        const std::string body = trimmed(raw);
        line.section = section;
        if (body.empty()) {
            line.kind = Line::Blank;
        } else if (body[0] == ';' || body[0] == '#') {
            line.kind = Line::Comment;
        } else if (afterEntry && (raw[0] == ' ' || raw[0] == '\t')) {
            line.kind = Line::Continuation;
        } else if (body[0] == '[' && body.find(']') != std::string::npos) {
            line.kind = Line::Section;
            section = line.section = trimmed(body.substr(1, body.find(']') - 1));
        } else if (const size_t eq = raw.find_first_of("=:"); eq != std::string::npos) {
            line.kind = Line::Entry;
            line.name = trimmed(raw.substr(0, eq));
            size_t v = eq + 1;
            while (v < raw.size() && (raw[v] == ' ' || raw[v] == '\t')) ++v;
            size_t e = raw.size();
            for (size_t i = v; i < raw.size(); ++i)
                if (raw[i] == ';' && i > 0 && (raw[i - 1] == ' ' || raw[i - 1] == '\t')) {
                    e = i;
                    break;
                }
            while (e > v && (raw[e - 1] == ' ' || raw[e - 1] == '\t' || raw[e - 1] == '\r')) --e;
            line.valueStart = at + v;
            line.valueEnd = at + e;
        } else {
            line.kind = Line::Other;
        }
        afterEntry = line.kind == Line::Entry || (afterEntry && line.kind == Line::Continuation);
        if (line.kind == Line::Section) afterEntry = false;
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

struct Collected {
    std::vector<SettingsEntry>* entries;
};

int collect(void* user, const char* section, const char* name, const char* value) {
    auto* c = static_cast<Collected*>(user);
    c->entries->push_back(SettingsEntry{section, name, value, 0});
    return 1;
}

// Far more than any settings file holds; an endless one (a link to
// /dev/zero) is read no further.
constexpr size_t kLargestSettingsFile = size_t{1} << 20;

}  // namespace

std::optional<std::string> SettingsText::parse(std::vector<SettingsEntry>& entries) const {
    entries.clear();
    Collected collected{&entries};
    const int failed = ini_parse_string(text_.c_str(), collect, &collected);
    if (failed < 0) return std::string("cannot be read");
    // inih calls back once per entry and continuation line, in file order;
    // the scan says which line each call came from.
    size_t call = 0;
    int continued = 0;
    const std::vector<Line> lines = scan(text_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (line.kind == Line::Continuation && continued == 0) continued = static_cast<int>(i + 1);
        if ((line.kind == Line::Entry || line.kind == Line::Continuation) && call < entries.size())
            entries[call++].line = static_cast<int>(i + 1);
    }
    if (continued > 0 && (failed == 0 || continued < failed))
        return "line " + std::to_string(continued) + ": a value must stay on the line of its name";
    if (failed > 0) return "line " + std::to_string(failed) + ": not a [section] or a 'name = value' line";
    return std::nullopt;
}

void SettingsText::set(const std::string& section, const std::string& name, const std::string& value) {
    const std::vector<Line> lines = scan(text_);
    const Line* last = nullptr;
    const Line* after = nullptr;  // the section's last entry (or its header)
    for (const Line& line : lines) {
        if (line.section != section) continue;
        if (line.kind == Line::Entry && line.name == name) last = &line;
        if (line.kind == Line::Entry || line.kind == Line::Section || (after && line.kind == Line::Continuation))
            after = &line;
    }
    if (last) {
        // An empty "name =" gets the blank after its sign that it has before.
        const size_t at = last->valueStart;
        const bool spaced = at == last->valueEnd && at >= 2 && (text_[at - 1] == '=' || text_[at - 1] == ':') &&
                            (text_[at - 2] == ' ' || text_[at - 2] == '\t');
        text_.replace(at, last->valueEnd - at, spaced ? " " + value : value);
        return;
    }
    const std::string entry = name + " = " + value;
    if (after) {
        if (after->end >= text_.size()) text_ += "\n" + entry + "\n";
        else text_.insert(after->end + 1, entry + "\n");
        return;
    }
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    if (!text_.empty()) text_ += '\n';
    text_ += "[" + section + "]\n" + entry + "\n";
}

std::optional<std::string> readSettingsFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string text;
    std::string why;
    if (readTextAtMost(path, kLargestSettingsFile, text, why)) return text;
    error = "cannot read " + path.string() + ": " + why;
    return std::nullopt;
}

bool writeSettingsFile(const std::filesystem::path& given, const std::string& text, std::string& error) {
    // A settings file kept elsewhere behind a link (as dotfile folders do)
    // is written where the link leads, and the link stays; the file keeps
    // the rights its owner gave it (a private one stays private).
    std::error_code ec;
    std::filesystem::path path = given;
    if (std::filesystem::is_symlink(given, ec)) {
        const std::filesystem::path target = std::filesystem::weakly_canonical(given, ec);
        if (!ec) path = target;
    }
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::string why;
    if (replaceFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, why)) return true;
    error = "cannot save the settings to " + why;
    return false;
}

}  // namespace cellview
