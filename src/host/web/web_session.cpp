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
    lastFrameLine_ = replayLine(clock_.lastCountMs() & 0xFFFFu, input_.lastFrame());
    return more;
}

std::string replayLine(uint32_t ms, const FrameInput& input) {
    std::string line = std::to_string(ms) + ' ' + std::to_string(input.dx) + ' ' + std::to_string(input.dy) + ' ' +
                       std::to_string(input.buttons) + ' ';
    bool any = false;
    for (size_t code = 1; code < input.keys.size(); ++code) {
        if (!input.keys[code]) continue;
        if (any) line += ',';
        line += std::to_string(code);
        any = true;
    }
    if (!any) line += '-';
    return line;
}

}  // namespace cellview
