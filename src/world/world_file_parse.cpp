// Reading a world file's text, statement by statement, then checking the
// world it describes.
#include <charconv>

#include "world/world_file.h"
#include "world/world_legend.h"

namespace cellview {

namespace {

using Words = std::vector<std::string_view>;

// A carriage return is not a blank here, so one that splitLines leaves inside a line is reported
// by unprintableByte instead of being skipped.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmedLeft(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trimmedRight(std::string_view s) {
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The words are views into the caller's text, so that text must outlive them. A run of blanks
// counts as one separator.
Words splitWords(std::string_view s) {
    Words words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        const size_t start = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        // Trailing blanks leave start at the end of s; without this test they would add an empty
        // word.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The first byte that is neither printable ASCII nor a blank, as "byte 0xNN
// at column K"; empty when there is none.
std::string unprintableByte(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // The byte is made unsigned because a signed char above 0x7F would be negative and index
        // kHex out of range. 0xE9 gives 0xE9 >> 4 = 14, 'E', and 0xE9 & 15 = 9, '9'.
        const auto c = static_cast<unsigned char>(s[i]);
        if (isBlank(static_cast<char>(c)) || (c >= 0x21 && c <= 0x7E)) continue;
        static constexpr char kHex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + kHex[c >> 4] + kHex[c & 15] + " at column " + std::to_string(i + 1);
    }
    return {};
}

// The text's lines without their line ends; a CR before the LF belongs to
// the line end, and so does a CR that ends the file.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Text that ends in a line feed leaves start equal to its size, so "a\n" gives one line and no
    // empty second one. Empty text gives no lines at all.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // One CR at most is removed; a second one stays in the line as content.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Reads one text in a single pass, storing what it finds in the caller's world. The read methods
// share a convention: on bad input they call fail, which fills error_, and return false, and run
// then hands error_ to its caller. The state is not reset between runs, so one Parser serves one
// text.
class Parser {
public:
    explicit Parser(WorldFile& world) : world_(world) {}

    std::optional<WorldError> run(std::string_view text) {
        const std::vector<std::string_view> lines = splitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            line_ = static_cast<int>(i) + 1;
            // The line after the grid statement starts this mode, and it lasts until 64 rows are
            // in. Rows are taken before the comment and blank line tests, since '#' is a grid
            // character and an empty row is an error. Afterwards the loop returns to reading
            // statements.
            if (rowsRead_ < kMapSize && world_.gridLine > 0) {
                if (!readRow(lines[i])) return error_;
                continue;
            }
            const std::string_view content = trimmedLeft(lines[i]);
            if (content.empty() || content.front() == '#') continue;
            if (!readStatement(content)) return error_;
        }
        line_ = std::max<int>(1, static_cast<int>(lines.size()));
        // Any other first statement has already failed in readVersion, so an unset flag here means
        // that only comments and blank lines were found.
        if (!versionSeen_) return WorldError{1, "not a world file: it holds no statement, and the first must be "
                                                "\"cellview-world 1\""};
        if (world_.gridLine == 0) return WorldError{line_, "the file has no grid"};
        // The text ended inside the grid. The error names the grid statement, where the incomplete
        // block begins.
        if (rowsRead_ < kMapSize)
            return WorldError{world_.gridLine,
                              "the grid has " + std::to_string(rowsRead_) + " rows, not " + std::to_string(kMapSize)};
        // This waits for the end of the text because a legend line may follow the grid, and comes
        // before checkWorld so that the checks see the added entries.
        addBuiltInLegends();
        return checkWorld(world_);
    }

private:
    // Returns false so that a caller can record the error and leave with one return statement.
    bool fail(std::string message) {
        error_ = WorldError{line_, std::move(message)};
        return false;
    }

    bool readStatement(std::string_view content) {
        // Bytes are checked before the split, so the words quoted in later messages hold printable
        // characters only.
        if (const std::string where = unprintableByte(content); !where.empty())
            return fail("not plain ASCII text: " + where);
        // There is at least one word, since run skips empty content and has trimmed the blanks on
        // the left. The handlers rely on this when they read words[0].
        const Words words = splitWords(content);
        if (!versionSeen_) return readVersion(words);
        const std::string_view keyword = words[0];
        if (keyword == "start") return readStart(words);
        if (keyword == "legend") return readLegend(words);
        if (keyword == "grid") return readGridStatement(words);
        if (keyword == "object") return readObject(words);
        if (keyword == "cellview-world") return fail("\"cellview-world\" may only be the first statement");
        return fail("unknown statement \"" + std::string(keyword) + "\"");
    }

    // The word count a statement needs, with its form for the message.
    bool wordCount(const Words& words, size_t least, size_t most, const char* form) {
        // The count covers the words passed in, not the form shown: "object X Y" counts 3, while
        // readMeaning passes its words without "legend C", so "solid W N E S" counts 5.
        if (words.size() < least) return fail(std::string("too few words; the statement is: ") + form);
        if (words.size() > most) return fail(std::string("too many words; the statement is: ") + form);
        return true;
    }

    // A decimal number without sign in least..most.
    bool number(std::string_view word, int least, int most, const char* what, int& value) {
        const auto failed = [&] {
            return fail(std::string(what) + " must be a number " + std::to_string(least) + " to " +
                        std::to_string(most) + ", not \"" + std::string(word) + "\"");
        };
        if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return failed();
        // Leading zeros are skipped so that the length test counts significant digits: "007"
        // becomes "7". For "000" nothing but zeros is found, and the min keeps the last one,
        // giving "0".
        const size_t first = std::min(word.find_first_not_of('0'), word.size() - 1);
        const std::string_view digits = word.substr(first);
        // Nine digits reach 999999999 at most, which fits a 32-bit int, so from_chars cannot
        // overflow and its result needs no test.
        if (digits.size() > 9) return failed();
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (value < least || value > most) return failed();
        return true;
    }

    bool readVersion(const Words& words) {
        if (words[0] != "cellview-world")
            return fail("not a world file: the first statement must be \"cellview-world 1\"");
        if (!wordCount(words, 2, 2, "cellview-world 1")) return false;
        int version = 0;
        // With digits only and nine characters at most, the word is sure to lie in the range given
        // to number. Other words get the message below, which names no range.
        if (words[1].find_first_not_of("0123456789") != std::string_view::npos || words[1].size() > 9 ||
            !number(words[1], 0, 999999999, "the format version", version))
            return fail("the format version must be a number, not \"" + std::string(words[1]) + "\"");
        if (version != kWorldFormatVersion)
            return fail("format version " + std::to_string(version) + " is not known; this program reads version 1");
        versionSeen_ = true;
        return true;
    }

    bool readStart(const Words& words) {
        // A line above 0 marks a start already read.
        if (world_.start.line > 0)
            return fail("a second start (the first is at line " + std::to_string(world_.start.line) + ")");
        if (!wordCount(words, 3, 4, "start X Y [east|north|west|south]")) return false;
        // The values are gathered in a local and stored after the last check, so a bad statement
        // leaves world_.start as it was. Without a fourth word the facing keeps WorldStart's
        // default.
        WorldStart start;
        if (!number(words[1], 0, kMapSize - 1, "start: X", start.x) ||
            !number(words[2], 0, kMapSize - 1, "start: Y", start.y))
            return false;
        if (words.size() == 4) {
            const std::optional<Facing> facing = facingNamed(words[3]);
            if (!facing)
                return fail("start: the facing must be east, north, west or south, not \"" + std::string(words[3]) +
                            "\"");
            start.facing = *facing;
        }
        start.line = line_;
        world_.start = start;
        return true;
    }

    bool readLegend(const Words& words) {
        // A space typed as the grid character vanishes in the split, and the kind word moves into
        // its place. Testing for that before the word count gives a message that names the real
        // mistake.
        if (words.size() >= 2 && isLegendKind(words[1]))
            return fail("legend: the grid character is missing (a space cannot be one)");
        // The limits span the forms, from "legend C open" with 3 words to "legend C solid W N E S"
        // with 7; readMeaning then checks the exact count.
        if (!wordCount(words, 3, 7, "legend C solid W N E S | legend C open | legend C door KIND [OPENING [STATE]]"))
            return false;
        if (words[1].size() != 1)
            return fail("legend: the grid character must be one character, not \"" + std::string(words[1]) + "\"");
        const char symbol = words[1][0];
        // Keeps symbols unique, so a grid character has one meaning whatever the order of the
        // legend.
        for (const LegendEntry& e : world_.legend)
            if (e.symbol == symbol)
                return fail(std::string("legend: '") + symbol + "' is defined twice (first at line " +
                            std::to_string(e.line) + ")");
        LegendEntry entry{symbol, MapCell{}, line_};
        if (!readMeaning(Words(words.begin() + 2, words.end()), entry.cell)) return false;
        world_.legend.push_back(entry);
        return true;
    }

    // "solid W N E S", "open" or "door KIND [OPENING [STATE]]".
    bool readMeaning(const Words& m, MapCell& cell) {
        if (m[0] == "solid") {
            if (!wordCount(m, 5, 5, "legend C solid W N E S")) return false;
            int pages[4] = {};
            // Pages go in face order: -x, -y, +x, +y. W starts at 1 because byte 0 also marks the
            // cell as solid, and a 0 there would make it an open one.
            if (!number(m[1], 1, 9, "legend: the -x face's page W", pages[0]) ||
                !number(m[2], 0, 9, "legend: the -y face's page N", pages[1]) ||
                !number(m[3], 0, 9, "legend: the +x face's page E", pages[2]) ||
                !number(m[4], 0, 9, "legend: the +y face's page S", pages[3]))
                return false;
            cell = solidCell(pages);
            return true;
        }
        if (m[0] == "open") {
            if (!wordCount(m, 1, 1, "legend C open")) return false;
            cell = openCell();
            return true;
        }
        if (m[0] != "door") return fail("legend: \"" + std::string(m[0]) + "\" is not solid, open or door");
        if (!wordCount(m, 2, 4, "legend C door KIND [OPENING [STATE]]")) return false;
        int kind = 0;
        int opening = 0;
        if (!number(m[1], 1, 4, "legend: the door's KIND", kind)) return false;
        // The limit depends on the kind, so KIND has to be read first: "door 1 8" is accepted,
        // "door 3 8" is refused because kinds 3 and 4 stop at 7.
        const int top = kind >= 3 ? kRattleDoorTop : kDoorFullyOpen;
        if (m.size() >= 3 && !number(m[2], 0, top, "legend: this door's OPENING", opening)) return false;
        DoorState state = Idle;
        if (m.size() == 4) {
            const std::optional<DoorState> named = doorStateNamed(m[3]);
            if (!named)
                return fail("legend: the door's STATE must be idle, opening or closing, not \"" + std::string(m[3]) +
                            "\"");
            state = *named;
        }
        cell = doorCell(kind, opening, state);
        return true;
    }

    bool readGridStatement(const Words& words) {
        if (world_.gridLine > 0)
            return fail("a second grid (the first is at line " + std::to_string(world_.gridLine) + ")");
        if (!wordCount(words, 1, 1, "grid")) return false;
        // Besides being kept for messages, a line above 0 makes run read rows from the next line
        // on and rules out a second grid.
        world_.gridLine = line_;
        return true;
    }

    bool readRow(std::string_view line) {
        // Only the right side is trimmed. An indented row keeps its blanks and fails, by its
        // length or by the character test.
        const std::string_view row = trimmedRight(line);
        const std::string name = "row " + std::to_string(rowsRead_);
        if (row.size() != kMapSize)
            return fail(name + " has " + std::to_string(row.size()) + " characters, not " + std::to_string(kMapSize));
        for (int x = 0; x < kMapSize; ++x) {
            const auto c = static_cast<unsigned char>(row[static_cast<size_t>(x)]);
            if (c >= 0x21 && c <= 0x7E) continue;
            // Rows and columns in these messages count from 0, like the coordinates of the start
            // statement.
            const std::string where = name + ", column " + std::to_string(x) + ": ";
            if (c == ' ') return fail(where + "a space is not a grid character");
            return fail(where + unprintableByte(row.substr(static_cast<size_t>(x), 1)).substr(0, 9) +
                        " is not a grid character");
        }
        // The row is copied after all its characters have passed. Cells lie row by row: row 1,
        // column 2 goes to 1 * 64 + 2 = 66. The index stays in range because run stops calling at
        // 64 rows.
        for (int x = 0; x < kMapSize; ++x)
            world_.grid[static_cast<size_t>(rowsRead_ * kMapSize + x)] = row[static_cast<size_t>(x)];
        ++rowsRead_;
        return true;
    }

    bool readObject(const Words& words) {
        if (!wordCount(words, 3, 3, "object X Y")) return false;
        if (world_.objects.size() >= static_cast<size_t>(kObjectCount))
            return fail("more than " + std::to_string(kObjectCount) + " objects");
        // Places count in units, 64 to a cell, so the last one is 64 * 64 - 1 = 4095, which fits
        // the int16_t casts below.
        constexpr int kLast = kMapSize * kObjectUnitsPerCell - 1;
        int x = 0;
        int y = 0;
        if (!number(words[1], 0, kLast, "object: X", x) || !number(words[2], 0, kLast, "object: Y", y)) return false;
        world_.objects.push_back(ListedObject{ObjectPlace{static_cast<int16_t>(x), static_cast<int16_t>(y)}, line_});
        return true;
    }

    // '#' and '.' mean what they mean in the generated world unless the file
    // says otherwise; only those the grid uses are added.
    void addBuiltInLegends() {
        for (const LegendEntry& builtIn : builtInLegend()) {
            // A meaning given by the file wins over the built-in one.
            if (world_.meaningOf(builtIn.symbol)) continue;
            for (char c : world_.grid) {
                if (c != builtIn.symbol) continue;
                world_.legend.push_back(builtIn);
                break;
            }
        }
    }

    WorldFile& world_;
    // The line being read, counted from 1; fail and the stored records take their line from it.
    int line_ = 0;
    bool versionSeen_ = false;
    int rowsRead_ = 0;
    // Holds a meaning only after a read method has returned false.
    WorldError error_;
};

}  // namespace

// Returns nothing on success. The world is reset first, so nothing of an earlier one survives;
// after an error it holds what was read up to that point and is not a usable world.
std::optional<WorldError> parseWorldFile(std::string_view text, WorldFile& world) {
    world = WorldFile{};
    return Parser(world).run(text);
}

}  // namespace cellview
