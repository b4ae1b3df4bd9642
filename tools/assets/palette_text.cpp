// Writing and reading the palette listing.
#include "palette_text.h"

#include <sstream>

namespace cellview {

// Converts a palette between 768 component bytes and text, and reports components above the 6-bit
// scale. The parser accepts what the formatter writes: the heading starts with '#' and is skipped,
// and component bytes up to 255 are allowed. Parsing goes line by line through one shared table
// that holds the line on which each colour was given. That table serves both to refuse a second
// entry for a colour and, at the end, to find a colour without one.
std::string formatPaletteText(const uint8_t* components) {
    std::string text = "# colour red green blue (0..63 each)\n";
    for (int i = 0; i < 256; ++i) {
        const uint8_t* c = components + static_cast<size_t>(i) * 3;
        text += std::to_string(i) + ' ' + std::to_string(c[0]) + ' ' + std::to_string(c[1]) + ' ' +
                std::to_string(c[2]) + '\n';
    }
    return text;
}

// Counts components, not colours, so one colour with all three too high counts as 3. Component i
// belongs to colour i / 3: component 17 is the blue of colour 5.
std::string aboveScaleFinding(const uint8_t* components) {
    int high = 0;
    int first = -1;
    for (int i = 0; i < 768; ++i) {
        if (components[i] <= 63) continue;
        if (first < 0) first = i / 3;
        ++high;
    }
    if (high == 0) return "";
    return std::to_string(high) + (high == 1 ? " component" : " components") + " above 63 (the first in colour " +
           std::to_string(first) + "); they show as 63";
}

namespace {

// Reads whole decimal numbers only, so "12.5" or "0x1f" are refused.
bool readNumber(std::istringstream& fields, long& value) {
    std::string word;
    // Six digits at most keep the value within a long, so the conversion below can't overflow.
    // Fields that have run out fail here too.
    if (!(fields >> word) || word.size() > 6) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    value = std::stol(word);
    return true;
}

bool parseLine(const std::string& line, PaletteComponents& components, std::array<int, 256>& seenOnLine,
               int lineNumber, std::string& error) {
    const std::string content = line.substr(0, line.find('#'));
    // The '\r' makes an empty line with Windows line ends count as blank; on other lines the
    // stream skips it as white space.
    if (content.find_first_not_of(" \t\r") == std::string::npos) return true;
    std::istringstream fields(content);
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    long values[4] = {};
    for (long& value : values) {
        if (!readNumber(fields, value)) {
            error = where + "needs four whole numbers: colour, red, green, blue";
            return false;
        }
    }
    std::string extra;
    if (fields >> extra) {
        error = where + "more than four numbers";
        return false;
    }
    // Only the upper bound needs a check, since readNumber refuses a minus sign.
    if (values[0] > 255) {
        error = where + "colour " + std::to_string(values[0]) + " is not in 0..255";
        return false;
    }
    const auto colour = static_cast<size_t>(values[0]);
    // Zero can stand for "not given yet" because line numbers start at 1.
    if (seenOnLine[colour] != 0) {
        error = where + "colour " + std::to_string(colour) + " is already given on line " +
                std::to_string(seenOnLine[colour]);
        return false;
    }
    for (int k = 1; k < 4; ++k) {
        if (values[k] > 255) {
            error = where + "component " + std::to_string(values[k]) + " is not in 0..255 (the scale is 0..63)";
            return false;
        }
        // Stored as it is checked, so a refused line may leave some of its components behind.
        // Green of colour 5 (k = 2) goes to byte 16.
        components[colour * 3 + static_cast<size_t>(k - 1)] = static_cast<uint8_t>(values[k]);
    }
    seenOnLine[colour] = lineNumber;
    return true;
}

}  // namespace

bool parsePaletteText(const std::string& text, PaletteComponents& components, std::string& error) {
    std::array<int, 256> seenOnLine{};
    std::istringstream lines(text);
    std::string line;
    for (int lineNumber = 1; std::getline(lines, line); ++lineNumber)
        if (!parseLine(line, components, seenOnLine, lineNumber, error)) return false;
    // Duplicates were refused above, so 256 marked colours mean each was given exactly once, in
    // whatever order. An empty text fails here with colour 0.
    for (size_t i = 0; i < seenOnLine.size(); ++i) {
        if (seenOnLine[i] == 0) {
            error = "colour " + std::to_string(i) + " is not listed (every colour 0..255 needs a line)";
            return false;
        }
    }
    return true;
}

}  // namespace cellview
