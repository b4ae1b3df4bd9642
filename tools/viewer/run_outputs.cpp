// The viewer run's output files.
#include "run_outputs.h"

#include "host/common/session_header.h"

namespace cellview {

// Carries the outputs through one run: problem() checks the paths, startRecording() creates the
// recorder, and failure() is asked during the run until close() or discard() ends it. A null
// recorder_ means nothing is being recorded, so the later methods test it before use. Both endings
// reset it, so a pointer taken from recorder() must be let go first.
std::string RunOutputs::problem() const {
    if (!options_.record.empty()) {
        if (const std::string why = fileOutputProblem(options_.record); !why.empty())
            return "cannot write " + options_.record + " (" + why + ")";
    }
    if (std::string text = files_.problem(); !text.empty()) return text;
    FileClaims claims;
    claimDataFiles(claims, options_.data);
    if (!options_.world.empty()) claims.input(options_.world, "--world");
    if (!options_.loadState.empty()) claims.input(options_.loadState, "--load-state");
    if (!options_.play.empty()) claims.input(options_.play, "--play");
    if (!options_.record.empty()) claims.output(options_.record, "--record");
    files_.claim(claims);
    // The viewer writes its settings file when the window changes.
    if (!options_.settingsPath.empty()) claims.output(options_.settingsPath, "the settings file");
    return claims.clash();
}

bool RunOutputs::startRecording(const LoadedWorld& world, const StateFile* state, std::string& error) {
    if (options_.record.empty()) return true;
    RecordingHeader header{CELLVIEW_VERSION, digestDataFiles(options_.data), options_.xmsKiB};
    // World and state are named only when the run has them; otherwise those header fields keep
    // their defaults.
    if (world.world) header.world = digestWorldText(options_.world, world.text);
    if (state) header.stateSha256 = state->sha256;
    recorder_ = SessionRecorder::create(options_.record, formatRecordingHeader(header), error);
    return recorder_ != nullptr;
}

std::string RunOutputs::failure() const {
    // The recorder is asked first, so its message wins when the files have failed too.
    if (recorder_ && !recorder_->failure().empty()) return recorder_->failure();
    return files_.failure();
}

bool RunOutputs::close(std::string& failureText) {
    // Everything written and on the disk before anything takes its place.
    const bool written = failure().empty() && (!recorder_ || recorder_->finishWriting()) && files_.finishWriting();
    if (!written) {
        // Read before discard(), which resets recorder_ and its message with it.
        failureText = failure();
        discard();
        return false;
    }
    // Goes before files_.keep(), while discard() can still undo the files if this step fails.
    if (recorder_ && !recorder_->putInPlace()) {
        failureText = failure();
        discard();
        return false;
    }
    files_.keep();
    recorder_.reset();
    return true;
}

void RunOutputs::discard() {
    if (recorder_) recorder_->abandon();
    recorder_.reset();
    files_.undo();
}

}  // namespace cellview
