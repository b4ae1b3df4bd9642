// The world commands' command line and what each does.
#include "world_commands.h"

#include <cstdio>
#include <string>

#include "art/default_data.h"
#include "host/common/world_loading.h"
#include "world_picture.h"
#include "world/world_report.h"
#include "world/world_start.h"

namespace cellview {

namespace {

int refuse(const LoadedWorld& loaded) {
    cellview::reportWorldProblem(loaded, "cellview-assets");
    return loaded.status;
}

int fail(const std::string& error) {
    std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
    return 1;
}

}  // namespace

struct WorldCommands::Settings {
    CLI::App* command = nullptr;
    CLI::App* exporter = nullptr;
    CLI::App* checker = nullptr;
    CLI::App* picture = nullptr;
    std::string world;
    std::string out;
    std::string data;
    std::string route;
    std::string file;
};

WorldCommands::WorldCommands(CLI::App& app) : settings_(std::make_shared<Settings>()) {
    Settings& s = *settings_;
    CLI::App* world = s.command = app.add_subcommand("world", "make, check and draw world files");
    world->require_subcommand(1);
    s.exporter = world->add_subcommand("export", "write the generated world (or --world FILE, normalised) to OUT");
    s.exporter->add_option("--world", s.world, "the world file to write normalised")->type_name("FILE");
    s.exporter->add_option("OUT", s.out, "the world file to write")->required();
    s.checker = world->add_subcommand("check", "tell whether FILE is a usable world and what it holds");
    s.checker->add_option("FILE", s.file, "the world file")->required();
    s.picture = world->add_subcommand("picture", "draw a world from above as a PNG picture");
    s.picture->add_option("--world", s.world, "the world file (default: the generated world)")->type_name("FILE");
    s.picture->add_option("--data", s.data, "colour the walls from the data files in DIR (default: the default data)")
        ->type_name("DIR");
    s.picture->add_option("--route", s.route, "draw the path of a replay's state lines (cellview-replay --state)")
        ->type_name("STATE.jsonl");
    s.picture->add_option("OUT", s.out, "the PNG picture to write")->required();
}

bool WorldCommands::parsed() const { return settings_->command->parsed(); }

int WorldCommands::run() const {
    const Settings& s = *settings_;
    const std::string& named = s.checker->parsed() ? s.file : s.world;
    WorldFile world;
    if (!named.empty()) {
        const LoadedWorld loaded = loadWorldFile(named);
        if (!loaded.world) return refuse(loaded);
        world = *loaded.world;
    } else {
        world = generatedWorldFile();
    }
    if (s.exporter->parsed()) {
        const std::string text = formatWorldFile(world, kWorldFileGuide);
        std::string error;
        return writeFileAtomically(s.out, std::vector<uint8_t>(text.begin(), text.end()), error) ? 0 : fail(error);
    }
    if (s.checker->parsed()) {
        const WorldReport report = reportWorld(world);
        for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
        for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
        std::printf("%s: usable (%zu warning%s)\n", s.file.c_str(), report.warnings.size(),
                    report.warnings.size() == 1 ? "" : "s");
        return 0;
    }
    std::string error;
    return drawWorldPicture(world, s.data, s.route, s.out, error) ? 0 : fail(error);
}

}  // namespace cellview
