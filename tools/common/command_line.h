// Command-line parsing as every program here does it: --help prints to
// standard output and ends with 0; a bad command line is one line on
// standard error and ends with 64.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace cellview {

inline constexpr int kUsageError = 64;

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
