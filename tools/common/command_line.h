// Command-line parsing as every program here does it: --help prints to
// standard output and ends with 0; a bad command line is one line on
// standard error and ends with 64.
#pragma once

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "common/exit_statuses.h"

namespace cellview {

// For options naming a file or folder: an empty name would silently mean
// the current folder, or nothing at all.
inline const CLI::Validator kNonEmptyName(
    [](const std::string& name) { return name.empty() ? std::string("an empty name") : std::string(); }, "");

// For real-number options: "nan" and "inf" read as numbers, but no range
// holds them (a NaN compares false with both of its ends).
inline const CLI::Validator kFiniteNumber(
    [](const std::string& text) {
        double value = 0;
        return CLI::detail::lexical_cast(text, value) && std::isfinite(value) ? std::string()
                                                                              : "not a finite number: " + text;
    },
    "");

// Options are written the same on every system: "/" starts a path, never
// an option, so the parser's Windows-style options are off everywhere.
inline void useTheSameOptionsEverywhere(CLI::App& app) {
    app.allow_windows_style_options(false);
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) useTheSameOptionsEverywhere(*sub);
}

// Parses into `app`; an exit status when the program should end at once.
inline std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv, const char* program) {
    useTheSameOptionsEverywhere(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        const std::string message = e.what();
        std::fprintf(stderr, "%s: %s\n", program, message.substr(0, message.find('\n')).c_str());
        return kUsageError;
    }
    return std::nullopt;
}

}  // namespace cellview
