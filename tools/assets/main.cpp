// cellview-assets: makes the default data files, turns data files into PNG
// pictures and back, and checks them.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"

#include "art/default_data.h"
#include "check.h"
#include "data_folder.h"
#include "export.h"
#include "import.h"
#include "world_commands.h"

namespace {

int fail(const std::string& error) {
    std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
    return 1;
}

int runGenerate(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string error;
    return cellview::writeDataFiles(cellview::generateDefaultData(), dir, error) ? 0 : fail(error);
}

int runExport(const std::string& dir, const std::string& out) {
    std::string error;
    return cellview::exportDataFiles(dir, out, error) ? 0 : fail(error);
}

void printDifferences(const std::vector<cellview::ColourDifference>& differences) {
    if (differences.empty()) return;
    std::printf("colour difference from what the engine shows (OKLab delta E x 100), mean and 95th percentile:\n");
    for (const cellview::ColourDifference& d : differences) {
        const std::string name = d.name + (d.fromDefaults ? " (default data)" : "");
        if (d.pixels == 0)
            std::printf("  %-30s nothing shown\n", name.c_str());
        else
            std::printf("  %-30s %6.2f %6.2f\n", name.c_str(), d.mean, d.high);
    }
}

int runImport(const std::string& in, const std::string& dir, const cellview::ImportOptions& options) {
    cellview::ImportReport report;
    std::string error;
    if (!cellview::importPictures(in, dir, options, report, error)) return fail(error);
    for (const std::string& note : report.notes) std::printf("%s\n", note.c_str());
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    printDifferences(report.differences);
    return 0;
}

int runCheck(const std::string& dir) {
    const cellview::CheckReport report = cellview::checkDataFolder(dir);
    for (const std::string& error : report.errors) std::printf("error: %s\n", error.c_str());
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    std::printf("%s: %s (%s, %s)\n", dir.c_str(), report.usable() ? "usable" : "not usable",
                cellview::countOf(static_cast<long>(report.errors.size()), "error").c_str(),
                cellview::countOf(static_cast<long>(report.warnings.size()), "warning").c_str());
    return report.usable() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Makes, converts and checks the view engine's data files."};
    app.require_subcommand(1);
    std::string dir;
    std::string other;
    auto* generate = app.add_subcommand("generate", "write the default block.gfx, NORM.PAL and data.gfx into DIR");
    generate->add_option("DIR", dir, "target folder")->required();
    auto* exporter = app.add_subcommand("export", "write the data files of DIR as PNG pictures into OUT");
    exporter->add_option("DIR", dir, "folder with the data files")->required();
    exporter->add_option("OUT", other, "folder for the pictures")->required();
    auto* importer = app.add_subcommand("import", "build the data files in DIR from the PNG pictures in IN");
    importer->add_option("IN", other, "folder with the pictures")->required();
    importer->add_option("DIR", dir, "folder for the data files")->required();
    cellview::ImportOptions importOptions;
    importer->add_flag("--match-colours", importOptions.matchColours,
                       "match indexed pictures by their own palette's colours instead of keeping their numbers");
    importer->add_flag("--make-palette", importOptions.makePalette,
                       "make NORM.PAL from the pictures' colours, ramp by ramp");
    importer->add_flag("--keep-indexed", importOptions.keepIndexed,
                       "pictures indexed in the palette already keep their numbers");
    auto* checker = app.add_subcommand("check", "tell whether the data files of DIR are usable by the engine");
    checker->add_option("DIR", dir, "folder with the data files")->required();
    const cellview::WorldCommands world(app);
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-assets")) return *status;
    if (world.parsed()) return world.run();
    if (generate->parsed()) return runGenerate(dir);
    if (exporter->parsed()) return runExport(dir, other);
    if (importer->parsed() && importOptions.keepIndexed && !importOptions.matchColours && !importOptions.makePalette) {
        std::fprintf(stderr, "cellview-assets: --keep-indexed needs --match-colours or --make-palette (without "
                             "them every indexed picture keeps its numbers)\n");
        return cellview::kUsageError;
    }
    if (importer->parsed()) return runImport(other, dir, importOptions);
    return runCheck(dir);
}
