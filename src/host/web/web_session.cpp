// One browser run of the engine.
#include "host/web/web_session.h"

namespace cellview {

WebSession::WebSession(SteadyClockTicks::NanosecondClock clock, const std::filesystem::path& dataFolder)
    : clock_(std::move(clock)), input_(mouse_) {
    EngineOptions options;
    options.dataFolder = dataFolder;
    engine_ = std::make_unique<Engine>(EngineBackends{xms_, clock_, mouse_, display_, console_, ipx_, input_},
                                       std::move(options));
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
