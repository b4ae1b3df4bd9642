// cellview-assets: makes the default data files and shows data files as PNG.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "assets/default_data.h"
#include "export.h"

int main(int argc, char** argv) {
    CLI::App app{"Makes and inspects the view engine's data files."};
    app.require_subcommand(1);
    std::string generateDir;
    auto* generate = app.add_subcommand("generate", "write the default block.gfx, NORM.PAL and data.gfx into DIR");
    generate->add_option("DIR", generateDir, "target folder")->required();
    std::string exportDir;
    std::string exportOut;
    auto* exporter = app.add_subcommand("export", "write the data files of DIR as PNG pictures into OUT");
    exporter->add_option("DIR", exportDir, "folder with the data files")->required();
    exporter->add_option("OUT", exportOut, "folder for the pictures")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "cellview-assets: %s\n", e.what());
        return 64;
    }
    std::string error;
    if (generate->parsed()) {
        std::error_code ec;
        std::filesystem::create_directories(generateDir, ec);
        if (!cellview::writeDataFiles(cellview::generateDefaultData(), generateDir, error)) {
            std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!cellview::exportDataFiles(exportDir, exportOut, error)) {
        std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
