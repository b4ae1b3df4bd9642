// cellview-replay-node: the replay tool's frames and state lines from the
// engine compiled to WebAssembly, run by node over the host's files, so a
// script's run there can be compared byte for byte with a native one. The
// options mean what the replay tool's do; pictures and recorded data-file
// digests stay with the native tool.
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"
#include "common/output_files.h"
#include "common/replay_run.h"
#include "host/common/world_loading.h"

int main(int argc, char** argv) {
    constexpr const char* kProgram = "cellview-replay-node";
    std::string scriptName = "-", data = ".", frames, state, worldName;
    CLI::App app{"Runs the view engine, compiled to WebAssembly, headless from a replay script."};
    app.add_option("SCRIPT", scriptName, "script file; - or absent: standard input");
    app.add_option("--data", data, "folder holding block.gfx, NORM.PAL and data.gfx");
    app.add_option("--frames", frames, "append every presented frame to FILE as 64000 raw bytes");
    app.add_option("--state", state, "write one JSON state line per frame to FILE");
    app.add_option("--world", worldName, "run on the world file FILE instead of the generated world");
    if (const auto status = cellview::parseCommandLine(app, argc, argv, kProgram)) return *status;

    cellview::LoadedWorld world;
    if (!worldName.empty()) {
        world = cellview::loadWorldFile(worldName);
        if (!world.world) {
            cellview::reportWorldProblem(world, kProgram);
            return world.status;
        }
    }
    std::string text;
    cellview::ReplayScript script;
    if (!cellview::readReplayScript(scriptName, kProgram, text, script)) return cellview::kUsageError;
    cellview::FrameAndStateFiles files(frames, state);
    if (const std::string problem = files.problem(); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, problem.c_str());
        return cellview::kUsageError;
    }

    cellview::HeadlessRig::Settings settings;
    settings.options.world = world.world;
    settings.options.dataFolder = data;
    cellview::HeadlessRig rig(std::move(script), settings);
    rig.display.onFrame([&](const cellview::VideoMemory& screen, const cellview::ColourTable&) {
        files.writeFrame(screen.data(), screen.size());
    });
    const cellview::ReplayEnd end = cellview::runReplay(rig, files, kProgram);
    return end.status;
}
