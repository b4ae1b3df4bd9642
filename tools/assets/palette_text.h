// palette.txt: the palette as text, one line per colour with its number and
// its red, green and blue components on the 6-bit scale 0..63.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace cellview {

// The 768 component bytes of a colour table, colour i at 3i, 3i+1, 3i+2.
using PaletteComponents = std::array<uint8_t, 768>;

std::string formatPaletteText(const uint8_t* components);

// "N components above 63 (the first in colour C); they show as 63", or empty
// when all 768 lie in 0..63.
std::string aboveScaleFinding(const uint8_t* components);

// Every colour 0..255 must be listed exactly once; blank lines and text after
// '#' are skipped. Components may be 0..255, the range of the file's bytes
// (above 63 they show as 63). On failure `error` names the line.
bool parsePaletteText(const std::string& text, PaletteComponents& components, std::string& error);

}  // namespace cellview
