// cellview-assets: makes the default data files, turns data files into PNG
// pictures and back, and checks them.
//
// Exit status: 0 when done; 1 for an input that is missing or wrong, or data
// files that are not usable; 64 for a bad command line or an output path it
// may not write; 74 when writing failed (the old files then stay as they
// were); 70 for a failure inside the program.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/program_guard.h"

#include "check.h"
#include "data_folder.h"
#include "world_commands.h"
#include "write_commands.h"

namespace {

using cellview::kBadInput;

// Runs the command line of the asset tool: one subcommand is parsed, and its function's result
// becomes the exit status. run() declares all subcommands and their options first, then parses,
// then passes the names on to the command that was chosen. Checking is done here by runCheck,
// which prints the findings and a summary, while the other commands live in their own modules.
int runCheck(const std::string& dir) {
    const cellview::CheckReport report = cellview::checkDataFolder(dir);
    for (const std::string& error : report.errors) std::printf("error: %s\n", error.c_str());
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    std::printf("%s: %s (%s, %s)\n", dir.c_str(), report.usable() ? "usable" : "not usable",
                cellview::countOf(static_cast<long>(report.errors.size()), "error").c_str(),
                cellview::countOf(static_cast<long>(report.warnings.size()), "warning").c_str());
    // Warnings are printed and counted but do not alter the status; only usable() decides it.
    return report.usable() ? 0 : kBadInput;
}

int run(int argc, char** argv) {
    CLI::App app{"Makes, converts and checks the view engine's data files."};
    // Exactly one subcommand must be given, which the last line of this function relies on.
    app.require_subcommand(1);
    // The subcommands share these two strings, which works because only one of them is parsed in a
    // run. `dir` is the data folder throughout; `other` is the picture folder, OUT for export and
    // IN for import.
    std::string dir;
    std::string other;
    auto* generate = app.add_subcommand("generate", "write the default block.gfx, NORM.PAL and data.gfx into DIR");
    generate->add_option("DIR", dir, "target folder")->required()->check(cellview::kNonEmptyName);
    auto* exporter = app.add_subcommand("export", "write the data files of DIR as PNG pictures into OUT");
    exporter->add_option("DIR", dir, "folder with the data files")->required()->check(cellview::kNonEmptyName);
    exporter->add_option("OUT", other, "folder for the pictures")->required()->check(cellview::kNonEmptyName);
    auto* importer = app.add_subcommand("import", "build the data files in DIR from the PNG pictures in IN");
    // Positional arguments fill in the order they are added, so import takes the pictures first
    // and the data folder second, the reverse of the order importCommand's neighbour exportCommand
    // reads them in.
    importer->add_option("IN", other, "folder with the pictures")->required()->check(cellview::kNonEmptyName);
    importer->add_option("DIR", dir, "folder for the data files")->required()->check(cellview::kNonEmptyName);
    cellview::ImportOptions importOptions;
    importer->add_flag("--match-colours", importOptions.matchColours,
                       "match indexed pictures by their own palette's colours instead of keeping their numbers");
    importer->add_flag("--make-palette", importOptions.makePalette,
                       "make NORM.PAL from the pictures' colours, ramp by ramp");
    importer->add_flag("--keep-indexed", importOptions.keepIndexed,
                       "pictures indexed in the palette already keep their numbers");
    auto* checker = app.add_subcommand("check", "tell whether the data files of DIR are usable by the engine");
    checker->add_option("DIR", dir, "folder with the data files")->required()->check(cellview::kNonEmptyName);
    // This must stand before the parse, since it is given `app` to add its own commands to.
    const cellview::WorldCommands world(app);
    // A status here means the parse has already settled the outcome, so no command runs.
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-assets")) return *status;
    if (world.parsed()) return world.run();
    if (generate->parsed()) return cellview::generateCommand(dir);
    if (exporter->parsed()) return cellview::exportCommand(dir, other);
    // Alone, the flag would change nothing: treatmentOf already keeps indexed pictures when
    // neither other option is set. It is refused before importCommand can touch any file.
    if (importer->parsed() && importOptions.keepIndexed && !importOptions.matchColours && !importOptions.makePalette) {
        std::fprintf(stderr, "cellview-assets: --keep-indexed needs --match-colours or --make-palette (without "
                             "them every indexed picture keeps its numbers)\n");
        return cellview::kUsageError;
    }
    if (importer->parsed()) return cellview::importCommand(other, dir, importOptions);
    // Only `check` is left, as every other subcommand has returned above.
    return runCheck(dir);
}

}  // namespace

int main(int argc, char** argv) {
    return cellview::guardedMain("cellview-assets", [&] { return run(argc, argv); });
}
