// Timing the sessions: indexing, seeking, GIF export.
#include "sessions.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "host/common/recording_timeline.h"
#include "host/headless/recording_index.h"
#include "host/headless/recording_player.h"
#include "session_export.h"

namespace cellview::bench {

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Recorded play at 50 frames a second: walking, turning both ways, walking
// and turning at once, so that nearly every frame differs.
ReplayScript playOf(double minutes) {
    // One cycle is 40 + 20 + 25 + 15 = 100 frames of 20 ms, or two seconds. Sixty minutes make
    // 1800 cycles and 180000 frames; a part cycle is cut off.
    const auto cycles = static_cast<uint64_t>(minutes * 60 * 50 / 100);
    std::string text;
    for (uint64_t i = 0; i < cycles; ++i) text += "@40 20 0 0 0 17\n@20 20 0 0 0 18\n@25 20 0 0 0 17,16\n@15 20 0 0 0 16\n";
    ReplayScript script;
    parseReplayScript(text, script);
    return script;
}

HeadlessRig::Settings settingsFor(const std::filesystem::path& data, ScriptedInput::Ending ending) {
    HeadlessRig::Settings settings;
    settings.options.dataFolder = data;
    settings.ending = ending;
    return settings;
}

// Takes the upper middle value without interpolating: of 200 values, the one at index 100. An
// empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Builds the whole index first, then lets one player jump about in the recording with its help.
// Index and watcher use the same script and settings, so they play the same session.
void measureSeeks(const std::filesystem::path& data, SessionFigures& f) {
    const ReplayScript script = playOf(60);
    const RecordingTimeline timeline(script);
    f.recordingMinutes = static_cast<double>(timeline.totalMs()) / 60000.0;
    const auto settings = settingsFor(data, ScriptedInput::Ending::KeepRunning);
    RecordingIndex index(script, timeline.frameCount(), settings);
    const Clock::time_point start = Clock::now();
    // Indexes in portions until advance reports that nothing is left, so no seek below meets a
    // half-built index.
    while (index.advance(4096)) {
    }
    f.indexSeconds = msSince(start) / 1000.0;

    HeadlessRig watcher(script, settings);
    // The recording length and index time are already filled in here; the seek figures keep their
    // defaults.
    if (!watcher.engine->start()) return;
    RecordingPlayer player(*watcher.engine, watcher.input, index, timeline.frameCount());
    // A fixed seed, so every run seeks to the same frames in the same order.
    std::mt19937_64 random(18);
    std::vector<double> seeks;
    std::vector<double> steps;
    for (int i = 0; i < 200; ++i) {
        const uint64_t frame = random() % timeline.frameCount();
        Clock::time_point at = Clock::now();
        player.show(frame);
        seeks.push_back(msSince(at));
        // Frame 0 has nothing before it, so there may be fewer steps than seeks.
        if (frame == 0) continue;
        at = Clock::now();
        // Steps back from the frame just shown, which makes this the cost of going one frame back,
        // not of a random jump.
        player.show(frame - 1);
        steps.push_back(msSince(at));
    }
    f.seekMedianMs = median(seeks);
    f.seekWorstMs = *std::max_element(seeks.begin(), seeks.end());
    f.stepBackMedianMs = median(steps);
}

// Plays ten minutes of session and hands each presented frame to the exporter as it appears. The
// time covers engine start, play and export together, not the encoder alone.
void measureGif(const std::filesystem::path& data, SessionFigures& f) {
    const ReplayScript script = playOf(10);
    const RecordingTimeline timeline(script);
    f.gifMinutes = static_cast<double>(timeline.totalMs()) / 60000.0;
    const std::filesystem::path out = std::filesystem::temp_directory_path() / "cellview-bench-session.gif";
    ExportSettings settings;
    settings.gif = out.string();
    SessionExport exports(settings, timeline);
    // The loop below stops only when runFrame returns false, so this rig needs an ending that
    // closes the session, unlike the watcher above.
    HeadlessRig rig(script, settingsFor(data, ScriptedInput::Ending::EscapeAtEnd));
    uint64_t presented = 0;
    rig.display.onFrame([&](const VideoMemory& screen, const ColourTable& colours) {
        exports.frame(presented++, screen, colours);
    });
    const Clock::time_point start = Clock::now();
    if (rig.engine->start())
        while (rig.engine->runFrame()) {
        }
    std::string errors;
    exports.finish(errors);
    // Taken after finish, so completing the export counts, but before the file is removed.
    const double seconds = msSince(start) / 1000.0;
    std::filesystem::remove(out);
    f.gifFramesPerSecond = static_cast<double>(presented) / seconds;
    // Seconds of play per second of work: ten minutes exported in 20 seconds give 30.
    f.gifTimesRealTime = f.gifMinutes * 60 / seconds;
}

}  // namespace

// The two parts run one after the other, so neither competes with the other for the machine.
SessionFigures measureSessions(const std::filesystem::path& data) {
    SessionFigures f;
    measureSeeks(data, f);
    measureGif(data, f);
    return f;
}

}  // namespace cellview::bench
