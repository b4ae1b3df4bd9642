// The world commands' command line and what each does.
#include "world_commands.h"

#include <cstdio>
#include <string>

#include "art/default_data.h"
#include "common/exit_statuses.h"
#include "host/common/world_loading.h"
#include "platform/files/output_paths.h"
#include "platform/files/safe_write.h"
#include "world_picture.h"
#include "world/world_report.h"
#include "world/world_start.h"

namespace cellview {

namespace {

// Declares the `world` command with its three subcommands and runs the one the command line chose.
// The constructor ties the options to fields of a shared settings block, so run() has meaning only
// after the app has parsed. It then tests the output path, takes the world from a file or
// generates it, and writes, reports or draws. A world that cannot be loaded ends the run with the
// loader's own status, other failures with one chosen here.
int refuse(const LoadedWorld& loaded) {
    cellview::reportWorldProblem(loaded, "cellview-assets");
    return loaded.status;
}

// Hands the status back so that a caller can print and return in one statement.
int fail(const std::string& error, int status = 1) {
    std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
    return status;
}

// "cannot write OUT (why)" when OUT cannot be written, or is one of the files
// the command reads (the world, the route, the data files); empty when it can.
std::string outputProblem(const std::string& out, const std::string& world, const std::string& route,
                          const std::string& data) {
    if (const std::string why = fileOutputProblem(out); !why.empty()) return "cannot write " + out + " (" + why + ")";
    // With `--world a` and OUT `a`, the clash is found here, before the export could replace the
    // world it was made from.
    FileClaims claims;
    if (!world.empty()) claims.input(world, "--world");
    if (!route.empty()) claims.input(route, "--route");
    // Without a data folder the colours come from generated data, so there are no files to claim.
    if (!data.empty())
        for (const std::filesystem::path& file : dataFilePaths(data)) claims.input(file, "the data file");
    claims.output(out, "OUT");
    return claims.clash();
}

}  // namespace

// The parser writes into these strings by reference, so the block must keep its address for as
// long as the app can parse. Holding it by shared pointer does that even when a WorldCommands is
// copied or moved. The command pointers are borrowed from the app, which owns them.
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
    // Exactly one subcommand must be given, which lets run() take whatever is neither export nor
    // check to be picture.
    world->require_subcommand(1);
    s.exporter = world->add_subcommand("export", "write the generated world (or --world FILE, normalised) to OUT");
    s.exporter->add_option("--world", s.world, "the world file to write normalised")->type_name("FILE");
    s.exporter->add_option("OUT", s.out, "the world file to write")->required();
    s.checker = world->add_subcommand("check", "tell whether FILE is a usable world and what it holds");
    s.checker->add_option("FILE", s.file, "the world file")->required();
    s.picture = world->add_subcommand("picture", "draw a world from above as a PNG picture");
    // Shares its field with export's --world, as OUT does too; one subcommand runs at a time, so
    // they do not compete.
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
    // check writes nothing and has no output to test. For the others a bad path is told before a
    // world is loaded.
    if (!s.checker->parsed())
        if (const std::string problem = outputProblem(s.out, s.world, s.route, s.data); !problem.empty())
            return fail(problem, kUsageError);
    const std::string& named = s.checker->parsed() ? s.file : s.world;
    WorldFile world;
    if (!named.empty()) {
        const LoadedWorld loaded = loadWorldFile(named);
        if (!loaded.world) return refuse(loaded);
        // Copied out because `loaded` ends with this block.
        world = *loaded.world;
    } else {
        world = generatedWorldFile();
    }
    if (s.exporter->parsed()) {
        const std::string text = formatWorldFile(world, kWorldFileGuide);
        std::string error;
        // The byte view points into `text`, which has to live until replaceFile returns.
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        return replaceFile(s.out, {bytes, text.size()}, error) ? 0 : fail(error, kWriteFailed);
    }
    if (s.checker->parsed()) {
        const WorldReport report = reportWorld(world);
        for (const std::string& line : report.lines) std::printf("%s\n", line.c_str());
        for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
        std::printf("%s: usable (%zu warning%s)\n", s.file.c_str(), report.warnings.size(),
                    report.warnings.size() == 1 ? "" : "s");
        // Warnings leave the status at 0: a world with two of them still ends with "usable (2
        // warnings)".
        return 0;
    }
    std::string error;
    bool writeFailed = false;
    if (drawWorldPicture(world, s.data, s.route, s.out, error, writeFailed)) return 0;
    // `writeFailed` separates an output that could not be written from an input that could not be
    // read, which gives 1.
    return fail(error, writeFailed ? kWriteFailed : 1);
}

}  // namespace cellview
