// Watching a recording in the page.
#include "host/web/web_watch.h"

#include <algorithm>

#include "host/common/playback_keys.h"
#include "host/common/world_loading.h"

namespace cellview {

namespace {

// Index frames per tick: a few milliseconds of work between two pictures.
constexpr uint64_t kIndexSlice = 96;
// Watching-engine frames per tick on the way to a frame not indexed yet.
constexpr uint64_t kFramesPerTick = 120;

}  // namespace

// Each early return leaves player_ null, so running() stays false and problem_ tells the page why.
// The checks go from cheap to costly: the text first, then the world file, then the engine.
WebWatch::WebWatch(const std::string& recording, const std::filesystem::path& dataFolder,
                   const std::filesystem::path& worldFile, const std::string& worldName) {
    if (auto bad = parseReplayScript(recording, script_)) {
        problem_ = "the recording's line " + std::to_string(bad->lineNumber) + ": " + bad->message;
        return;
    }
    if (script_.frameCount() == 0) {
        problem_ = "the recording holds no frames to play";
        return;
    }
    // The page keeps no save states, so it cannot start where such a session did.
    if (recording.find("\n# state sha256 ") != std::string::npos) {
        problem_ = "the recording starts from a saved state; watch it with cellview --play --load-state";
        return;
    }
    EngineOptions options;
    options.dataFolder = dataFolder;
    if (!worldFile.empty()) {
        const LoadedWorld loaded = loadWorldFile(worldFile, worldName);
        if (!loaded.world) {
            problem_ = loaded.problem;
            return;
        }
        options.world = loaded.world;
    }
    timeline_ = std::make_unique<RecordingTimeline>(script_);
    clock_ = std::make_unique<PlaybackClock>(*timeline_);
    HeadlessRig::Settings settings;
    // Copied before the options are moved into the watching engine below, so the index works with
    // the same data folder and world.
    settings.options = options;
    index_ = std::make_unique<RecordingIndex>(script_, timeline_->frameCount(), settings);
    feed_ = std::make_unique<ScriptedInput>(script_, &mouse_, ScriptedInput::Ending::KeepRunning);
    // The feed is passed twice, in the clock's place and in the input's, so both the timing and
    // the input come from the recording.
    engine_ = std::make_unique<Engine>(EngineBackends{xms_, *feed_, mouse_, display_, console_, ipx_, *feed_},
                                       std::move(options));
    if (!engine_->start()) {
        // The console text ends up as a one-line problem, so its trailing newlines are cut off.
        problem_ = console_.text().empty() ? "the engine could not start" : console_.text();
        while (!problem_.empty() && problem_.back() == '\n') problem_.pop_back();
        return;
    }
    player_ = std::make_unique<RecordingPlayer>(*engine_, *feed_, *index_, timeline_->frameCount());
    player_->show(0);
}

void WebWatch::tick(double realMs) {
    if (!running()) return;
    index_->advance(kIndexSlice);
    clock_->elapse(realMs);
    player_->show(clock_->frame(), kFramesPerTick);
}

bool WebWatch::key(uint16_t usage) {
    const auto playbackKey = playbackKeyFor(usage);
    // running() is tested first because clock_ is still null when the constructor gave up early. A
    // mapped key also reports false if applyPlaybackKey does.
    return running() && playbackKey && applyPlaybackKey(*playbackKey, *clock_);
}

void WebWatch::seekTo(double fraction) {
    if (!running()) return;
    // The fraction is clamped to the recording: 0.25 of 80000 ms gives 20000, and 1.5 gives the
    // full 80000.
    const double ms = std::clamp(fraction, 0.0, 1.0) * static_cast<double>(clock_->totalMs());
    // Just the clock moves here; the picture follows at the next tick().
    clock_->seekToMs(static_cast<uint64_t>(ms));
}

}  // namespace cellview
