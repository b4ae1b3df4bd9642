// The program's console on a desktop: standard output, flushed per message
// so that it shows even when the run ends right after.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/text_output.h"

namespace cellview {

class StandardOutputConsole final : public ConsoleSink {
public:
    void write(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
};

}  // namespace cellview
