// cellview-bench: times the engine's real frame loop headless over named
// scenes, against an ideal reference frame timed in the same process.
//
// Exit status: 0; 1 when a scene draws other frames than recorded; 64 for a
// bad command line, an unknown scene or a snapshot folder it may not write;
// 74 when a snapshot could not be written; the engine's own when it does
// not start on the data files.
#include <algorithm>
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "common/command_line.h"

#include "common/program_guard.h"
#include "host/common/world_loading.h"
#include "platform/files/output_folder.h"
#include "measure.h"
#include "peers.h"
#include "scene.h"
#include "sessions.h"
#include "snapshots.h"

namespace {

using namespace cellview::bench;

// Draws the chosen scenes, times them and prints the figures as text tables, JSON or a Markdown
// comparison with peers. The options, scene names, snapshot folder and engine start are tested
// first. Each scene then goes through one path: draw it for its hash, write its picture if asked,
// compare the hash, measure. Measured scenes become rows, which the printers share. A hash that
// differs drops that scene's row and turns the exit status to 1, but the other scenes still run.
// Pictures are kept or discarded together after the last scene.
constexpr double kViewPixels = 223.0 * 167.0;

// One measured scene. `name` also ties the row to the peers' figures, so it must match theirs
// exactly; `faces` is a count per frame, not a total.
struct Row {
    std::string name;
    std::string what;
    int64_t frames = 0;
    double faces = 0;
    Measurement m;
};

void printTable(const char* title, const std::vector<Row>& rows) {
    std::printf("\n%s\n", title);
    std::printf("%-12s %7s %7s %11s %9s %7s %15s %9s %6s %6s\n", "scene", "frames", "faces", "ns/frame", "ns/pixel",
                "ratio", "p10-p90", "ideal ns", "slow", "again");
    for (const Row& r : rows) {
        // Time per pixel divides by the 223 by 167 pixels of the view, which is also the area the
        // ideal frame shades: 37241 pixels, so 1,000,000 ns a frame prints as 26.85.
        std::printf("%-12s %7lld %7.1f %11.0f %9.2f %7.3f %7.3f-%-7.3f %9.0f %6d %6d\n", r.name.c_str(),
                    static_cast<long long>(r.frames), r.faces, r.m.nsPerFrame,
                    r.m.nsPerFrame / kViewPixels, r.m.ratio, r.m.ratioP10, r.m.ratioP90, r.m.referenceNs,
                    r.m.discarded, r.m.retries);
    }
}

// `first` belongs to the caller and carries over from table to table, because all rows go into one
// array and each but the very first needs a comma before it. An empty table prints nothing and
// leaves `first` as it was.
void printJsonRows(const char* table, const std::vector<Row>& rows, bool& first) {
    for (const Row& r : rows) {
        std::printf("%s\n  {\"table\":\"%s\",\"scene\":\"%s\",\"frames\":%lld,\"faces\":%.2f,\"nsPerFrame\":%.1f,"
                    "\"nsPerPixel\":%.4f,\"ratio\":%.4f,\"ratioP10\":%.4f,\"ratioP90\":%.4f,"
                    "\"idealNsPerFrame\":%.1f,\"slowSlices\":%d,\"retries\":%d}",
                    first ? "" : ",", table, r.name.c_str(), static_cast<long long>(r.frames), r.faces,
                    r.m.nsPerFrame, r.m.nsPerFrame / kViewPixels, r.m.ratio, r.m.ratioP10, r.m.ratioP90,
                    r.m.referenceNs, r.m.discarded, r.m.retries);
        first = false;
    }
}

// Our ns per view pixel beside the peers' quoted figures, as a Markdown table.
void printPeers(const std::vector<Row>& rows) {
    std::printf("| scene | ours: ns/px | ours: x ideal frame | peer | peer's figure (issue 21, Dec 2026) |\n");
    std::printf("| --- | ---: | ---: | --- | --- |\n");
    for (const Row& r : rows) {
        bool any = false;
        for (const PeerFigure& p : peerFigures()) {
            // A scene can have several peer figures and gets a line for each. One with none still
            // gets a line, with dashes, so no measured scene drops out of the comparison.
            if (p.scene != r.name) continue;
            std::printf("| %s | %.2f | %.2f | %s | %s |\n", r.name.c_str(), r.m.nsPerFrame / kViewPixels, r.m.ratio,
                        p.peer.c_str(), p.figure.c_str());
            any = true;
        }
        if (!any) std::printf("| %s | %.2f | %.2f | – | – |\n", r.name.c_str(), r.m.nsPerFrame / kViewPixels, r.m.ratio);
    }
}

// "--scene: no scene named X (...)" for the first name that is none of `scenes`.
std::string unknownScene(const std::vector<std::string>& names, const std::vector<std::vector<Scene>>& scenes) {
    // The known names come from the tables of this run, so with a world file the built-in scenes'
    // names are refused unless that world has scenes of the same name.
    std::vector<std::string> known;
    for (const std::vector<Scene>& table : scenes)
        for (const Scene& scene : table) known.push_back(scene.name);
    for (const std::string& name : names) {
        if (std::find(known.begin(), known.end(), name) != known.end()) continue;
        std::string list;
        for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
        return "--scene: no scene named '" + name + "' (the scenes: " + list + ")";
    }
    // Empty means no problem, which is also the answer when no --scene was given.
    return {};
}

// The world file named on the command line; 0, or the status to end with
// after the line that says why it cannot be used.
int loadWorld(const std::string& file, std::shared_ptr<const cellview::WorldFile>& world) {
    const cellview::LoadedWorld loaded = cellview::loadWorldFile(file);
    // Set before the test, so after a failure the caller's pointer is null.
    world = loaded.world;
    if (loaded.world) return 0;
    cellview::reportWorldProblem(loaded, "cellview-bench");
    return loaded.status;
}


// Goes from cheap tests to costly work: command line, world file, scene names and folder, engine
// start, and then the scenes. The early returns depend on that order, since nothing has been
// written when they are taken.
int bench(int argc, char** argv) {
    std::string data = CELLVIEW_DEFAULT_DATA_DIR;
    bool json = false;
    bool record = false;
    bool scaling = true;
    std::vector<std::string> only;
    std::string snapshots;
    MeasureSettings settings;
    CLI::App app{"Times the view engine's frame loop over named scenes."};
    app.add_option("--data", data, "folder with the data files the scene hashes were recorded on");
    app.add_flag("--json", json, "print the results as JSON");
    app.add_flag("--record", record, "print each scene's hash instead of checking it");
    app.add_option("--snapshots", snapshots, "write the last frame of each scene as DIR/NAME.png")
        ->check(cellview::kNonEmptyName);
    app.add_option("--scene", only, "run only these scenes (repeatable)");
    app.add_option("--pairs", settings.pairs, "timed slice pairs per scene")->check(CLI::Range(3, 10000));
    // The leading ! makes the flag store false, so --no-scaling turns `scaling` off.
    app.add_flag("!--no-scaling", scaling, "skip the scaling table");
    bool peers = false;
    app.add_flag("--peers", peers,
                 "print only our ns per view pixel per scene beside the other renderers' quoted figures");
    // Starts from whether sessions can be measured here, so the table is left out where they
    // cannot, even without the flag.
    bool sessions = sessionsMeasurable();
    app.add_flag("!--no-sessions", sessions,
                 "skip the sessions table (indexing and seeking an hour's recording, GIF export of ten minutes)");
    std::string worldFile;
    app.add_option("--world", worldFile,
                   "time standing and turning at the start of the world file FILE instead (no recorded hashes)")
        ->type_name("FILE");
    // Tests whether there is a status, not whether it is nonzero, so a status of 0 ends the run
    // too.
    if (const auto status = cellview::parseCommandLine(app, argc, argv, "cellview-bench")) return *status;
    std::shared_ptr<const cellview::WorldFile> world;
    if (!worldFile.empty())
        if (const int status = loadWorld(worldFile, world)) return status;
    using Tables = std::vector<std::vector<Scene>>;
    // These tables serve to check the names given with --scene; the runs below build their scenes
    // again.
    const Tables tables = world ? Tables{worldScenes(world)} : Tables{mainScenes(), objectScalingScenes(), faceScalingScenes()};
    cellview::OutputFolder snapshotFolder(snapshots);
    // Both problems are worked out before the loop starts. If both are there, the unknown scene is
    // the one told.
    for (const std::string& problem : {unknownScene(only, tables), snapshotFolder.problem()}) {
        if (problem.empty()) continue;
        std::fprintf(stderr, "cellview-bench: %s\n", problem.c_str());
        return cellview::kUsageError;
    }
    // The engine has said why on standard output.
    if (const int status = startFailure(data); status != 0) {
        std::fprintf(stderr, "cellview-bench: the engine does not start on the data files in %s\n", data.c_str());
        return status;
    }
    // Opened after the engine has started once, so that unusable data files do not leave a new
    // folder behind.
    if (std::string error; !snapshotFolder.open(error)) {
        std::fprintf(stderr, "cellview-bench: %s\n", error.c_str());
        return cellview::kUsageError;
    }

    auto selected = [&](const Scene& s) {
        // With no --scene given, each scene counts as selected.
        return only.empty() || std::find(only.begin(), only.end(), s.name) != only.end();
    };
    // One reference serves all the scenes, so their ratios are taken against the same code and
    // buffers.
    ReferenceFrame reference;
    bool hashesGood = true;
    // Takes a table's scenes in order and returns rows for those that were measured. It shares
    // `hashesGood`, the reference and the snapshot folder between calls, so a failure in one table
    // is still known in the next.
    auto runAll = [&](const std::vector<Scene>& scenes) {
        std::vector<Row> rows;
        for (const Scene& scene : scenes) {
            // A failed snapshot stays recorded in the folder, so the remaining scenes are passed
            // over here, those of later tables included.
            if (!selected(scene) || !snapshotFolder.failure().empty()) continue;
            // Drawing for the hash is apart from the timing, so a scene with wrong frames costs no
            // measurement.
            const SceneDigest digest = digestScene(scene, data);
            // The picture is written before the hash is compared, so a scene that draws other
            // frames still leaves one to look at.
            if (snapshotFolder.writes() && !writeSnapshot(snapshotFolder, scene.name, digest)) continue;
            if (record) {
                // Printed as a C++ literal of 16 hex digits, ready to stand in source code: a hash
                // of 255 gives 0x00000000000000ffull.
                std::printf("%-12s 0x%016llxull  (%lld frames)\n", scene.name.c_str(),
                            static_cast<unsigned long long>(digest.hash), static_cast<long long>(digest.frames));
                continue;
            }
            // Scenes on a world given at run time have no recorded hash to check.
            if (world == nullptr && digest.hash != scene.recordedHash) {
                std::fprintf(stderr, "cellview-bench: scene %s draws other frames than recorded (hash 0x%016llx)\n",
                             scene.name.c_str(), static_cast<unsigned long long>(digest.hash));
                // The run goes on, so that one run names each selected scene that differs.
                hashesGood = false;
                continue;
            }
            rows.push_back(Row{scene.name, scene.what, digest.frames, digest.facesPerFrame,
                               measureScene(scene, data, reference, settings)});
        }
        return rows;
    };
    const std::vector<Row> main = runAll(world ? worldScenes(world) : mainScenes());
    std::vector<Row> objects;
    std::vector<Row> faces;
    // Returns before the scaling scenes, the start-up time and the sessions, none of which the
    // comparison uses.
    if (peers) {
        printPeers(main);
        return hashesGood ? 0 : 1;
    }
    // With a world file or --no-scaling both lists stay empty; the text output then leaves out
    // their titles and the JSON has no rows for them.
    if (scaling && !world) {
        objects = runAll(objectScalingScenes());
        faces = runAll(faceScalingScenes());
    }
    // A picture it was asked for and could not write ends the run there,
    // and the folder is as it was.
    if (!snapshotFolder.keep()) {
        std::fprintf(stderr, "cellview-bench: %s\n", snapshotFolder.failure().c_str());
        // Comes after the message, which still needs the failure held by the folder.
        snapshotFolder.discard();
        return cellview::kWriteFailed;
    }
    // The hashes were printed while the scenes ran and the pictures are kept by now, so there is
    // nothing left to time or print.
    if (record) return 0;
    const double startup = startupMilliseconds(data, 20);
    // The same condition guards both places that print these figures, so the default-made value is
    // not shown as a result.
    const SessionFigures session = sessions && !world ? measureSessions(data) : SessionFigures{};
    if (json) {
        bool first = true;
        // The object is left open and ends in a comma, so the sessions part can be left out and
        // "rows" can still follow.
        std::printf("{\"startupMs\":%.3f,\"idealFrameCode\":\"%s\",", startup,
                    ReferenceFrame::codePlacement().c_str());
        if (sessions && !world)
            std::printf("\"sessions\":{\"recordingMinutes\":%.1f,\"indexSeconds\":%.3f,\"seekMedianMs\":%.3f,"
                        "\"seekWorstMs\":%.3f,\"stepBackMedianMs\":%.3f,\"gifMinutes\":%.1f,"
                        "\"gifFramesPerSecond\":%.0f,\"gifTimesRealTime\":%.1f},",
                        session.recordingMinutes, session.indexSeconds, session.seekMedianMs, session.seekWorstMs,
                        session.stepBackMedianMs, session.gifMinutes, session.gifFramesPerSecond,
                        session.gifTimesRealTime);
        // One array holds all three tables; a reader tells them apart by the "table" member of
        // each row.
        std::printf("\"rows\":[");
        printJsonRows("scenes", main, first);
        printJsonRows("objects", objects, first);
        printJsonRows("faces", faces, first);
        std::printf("\n]}\n");
    } else {
        printTable("Scenes (ratio = frame time / ideal reference frame, median of alternating 10 ms slices)", main);
        if (!objects.empty()) printTable("Cost against objects in view", objects);
        if (!faces.empty()) printTable("Cost against wall faces drawn", faces);
        std::printf("\nstart-up to the first frame: %.2f ms\n", startup);
        std::printf("ideal frame: code at %s; 'ideal ns' is its median time beside each scene, 'slow' the\n"
                    "slice pairs left out as taken in a slow phase, 'again' the measurements repeated\n",
                    ReferenceFrame::codePlacement().c_str());
        if (sessions && !world)
            std::printf("\nSessions\n"
                        "index a %.0f-minute recording: %.2f s\n"
                        "seek to a random frame of it: median %.2f ms, worst %.2f ms; one frame back: median %.2f ms\n"
                        "GIF export of %.0f minutes, engine included: %.0f frames/s, %.0f times real time\n",
                        session.recordingMinutes, session.indexSeconds, session.seekMedianMs, session.seekWorstMs,
                        session.stepBackMedianMs, session.gifMinutes, session.gifFramesPerSecond,
                        session.gifTimesRealTime);
    }
    // Reached even after a mismatch, so the figures of the scenes that did match have been printed
    // when the status says 1.
    return hashesGood ? 0 : 1;
}

}  // namespace

// bench() runs as a callback so that guardedMain stands around the parsing of the command line as
// well as the timing.
int main(int argc, char** argv) {
    return cellview::guardedMain("cellview-bench", [&] { return bench(argc, argv); });
}
