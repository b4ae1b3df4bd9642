// One browser run of the engine.
#include "host/web/web_session.h"

#include "driver/state_report.h"
#include "host/common/world_loading.h"

namespace cellview {

// Builds and steps a single engine run for the page. The constructor loads the world and wires the
// engine to the devices; start() either starts it or prints the stored refusal. Each runFrame()
// re-arms the clock before the engine's frame, because this method keeps just the first count
// after frameBegins(), then formats input and count as a replay line.
uint32_t FrameCountTicks::stoppedAfterMs() {
    const uint32_t ms = inner_.stoppedAfterMs();
    if (!counted_) frameCountMs_ = ms;
    counted_ = true;
    return ms;
}

WebSession::WebSession(SteadyClockTicks::NanosecondClock clock, const std::filesystem::path& dataFolder,
                       const std::filesystem::path& worldFile, const std::string& worldName)
    : now_(clock), clock_(std::move(clock)), input_(mouse_) {
    EngineOptions options;
    options.dataFolder = dataFolder;
    if (!worldFile.empty()) {
        const LoadedWorld loaded = loadWorldFile(worldFile, worldName);
        options.world = loaded.world;
        refusedStatus_ = loaded.world ? 0 : loaded.status;
        refusal_ = loaded.problem;
    }
    engine_ = std::make_unique<Engine>(EngineBackends{xms_, clock_, mouse_, display_, console_, ipx_, input_},
                                       std::move(options));
    // Nanoseconds become milliseconds here; the 32-bit result wraps after about 49.7 days.
    input_.watch(engine_.get(), [this] { return static_cast<uint32_t>(now_() / 1000000); });
}

bool WebSession::start() {
    if (!refusedStatus_) return engine_->start();
    // Nothing of the run starts: the data files are not even read.
    console_.write(refusal_ + "\n");
    return false;
}

bool WebSession::runFrame() {
    if (!running()) return false;
    clock_.frameBegins();
    const bool more = engine_->runFrame();
    ++framesRun_;
    // The timer keeps 16 bits of the count, so the line does too.
    ScriptFrame frame = input_.lastFrame();
    // A count of 70000 ms is written as 4464.
    frame.ms = static_cast<uint16_t>(clock_.frameCountMs() & 0xFFFFu);
    lastFrameLine_ = formatScriptFrame(frame);
    return more;
}

// The frame index is zero-based, and widening before the subtraction gives -1 when no frame has
// run.
std::string WebSession::stateLine() const { return cellview::stateLine(engine_->state(), static_cast<int64_t>(framesRun_) - 1); }

}  // namespace cellview
