// One browser run of the engine.
#include "host/web/web_session.h"

#include "host/common/world_loading.h"

namespace cellview {

WebSession::WebSession(SteadyClockTicks::NanosecondClock clock, const std::filesystem::path& dataFolder,
                       const std::filesystem::path& worldFile, const std::string& worldName)
    : clock_(std::move(clock)), input_(mouse_) {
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
}

bool WebSession::start() {
    if (!refusedStatus_) return engine_->start();
    // Nothing of the run starts: the data files are not even read.
    console_.write(refusal_ + "\n");
    return false;
}

bool WebSession::runFrame() {
    if (!running()) return false;
    const bool more = engine_->runFrame();
    ++framesRun_;
    // The timer keeps 16 bits of the count, so the line does too.
    ScriptFrame frame = input_.lastFrame();
    frame.ms = static_cast<uint16_t>(clock_.lastCountMs() & 0xFFFFu);
    lastFrameLine_ = formatScriptFrame(frame);
    return more;
}

}  // namespace cellview
