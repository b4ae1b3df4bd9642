// `cellview-assets world export|check|picture`: world files made, read and
// drawn for the people who build them.
#pragma once

#include <memory>

#include <CLI/CLI.hpp>

namespace cellview {

class WorldCommands {
public:
    // Adds `world` and its commands to the program's command line.
    explicit WorldCommands(CLI::App& app);
    bool parsed() const;
    // Runs the command given; the program's exit status.
    int run() const;

private:
    struct Settings;
    std::shared_ptr<Settings> settings_;
};

}  // namespace cellview
