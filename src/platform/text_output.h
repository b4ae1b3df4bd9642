// Text output: a cursor, a text colour and character output. In text mode it
// goes to the console; once routed through the character service in the
// graphics mode, characters are drawn into video memory as 8 x 8 cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/video.h"

namespace cellview {

// The program's console: standard output on the desktop.
class ConsoleSink {
public:
    virtual ~ConsoleSink() = default;
    virtual void write(std::string_view text) = 0;
};

class TextOutput {
public:
    TextOutput(ConsoleSink& console, VideoLayer& video) : console_(console), video_(video) {}

    // Switches character output to the graphics screen.
    void routeThroughCharacterService() { graphicsRouted_ = true; }
    // Column and row count from 1; a text line is 8 pixels high.
    void gotoXY(int column, int row) {
        column_ = column;
        row_ = row;
    }
    void setTextColour(uint8_t colour) { colour_ = colour; }
    void write(std::string_view text);
    // Stop messages (a run-time error) always reach the console, whatever
    // the screen shows.
    void writeConsole(std::string_view text) { console_.write(text); }

    int column() const { return column_; }
    int row() const { return row_; }

private:
    void drawCharacter(char c);

    ConsoleSink& console_;
    VideoLayer& video_;
    bool graphicsRouted_ = false;
    int column_ = 1;
    int row_ = 1;
    uint8_t colour_ = 7;
};

}  // namespace cellview
