// The frames and state files of a run.
#include "common/output_files.h"

#include <utility>

#include "assets/asset_files.h"

namespace cellview {

// Looks after a run's two optional outputs, frames added to a file and state lines that replace
// one. problem() and claim() come before the run, open() at its start, and close() at its end, or
// finishWriting() followed by keep() or undo(). The opened_ flag links the steps: until open()
// sets it, finishing succeeds and keeping does nothing. An empty path leaves its file out of each
// step.
void claimDataFiles(FileClaims& claims, const std::filesystem::path& folder) {
    for (const char* name : {kTexturePagesFile, kPaletteFile, kBackgroundFile})
        claims.input(folder / name, "the data file");
}

FrameAndStateFiles::FrameAndStateFiles(std::string framesPath, std::string statePath)
    : framesPath_(std::move(framesPath)), statePath_(std::move(statePath)) {}

std::string FrameAndStateFiles::problem() const {
    const std::pair<const std::string*, OutputWay> outputs[] = {{&framesPath_, OutputWay::Appended},
                                                                {&statePath_, OutputWay::Replaced}};
    for (const auto& [path, way] : outputs) {
        if (path->empty()) continue;
        if (const std::string why = fileOutputProblem(*path, way); !why.empty())
            return "cannot write " + *path + " (" + why + ")";
    }
    return {};
}

void FrameAndStateFiles::claim(FileClaims& claims) const {
    if (!framesPath_.empty()) claims.output(framesPath_, "--frames");
    if (!statePath_.empty()) claims.output(statePath_, "--state");
}

bool FrameAndStateFiles::open(std::string& error) {
    opened_ = true;
    if (!framesPath_.empty() && !frames_.open(framesPath_)) {
        error = "cannot write " + frames_.error();
        return false;
    }
    if (!statePath_.empty() && !state_.open(statePath_)) {
        error = "cannot write " + state_.error();
        // The frames file, if asked for, is already open here, so it has to be taken back too.
        undo();
        return false;
    }
    return true;
}

void FrameAndStateFiles::writeFrame(const uint8_t* bytes, size_t size) {
    // failure() covers both files, so a failed state write also stops the frames, and the reverse.
    if (frames_.isOpen() && failure().empty()) frames_.write(bytes, size);
}

void FrameAndStateFiles::writeStateLine(const std::string& line) {
    if (!state_.isOpen() || !failure().empty()) return;
    state_.write(line);
    state_.write("\n");
}

std::string FrameAndStateFiles::failure() const {
    if (frames_.failed()) return frames_.error();
    return state_.failed() ? state_.error() : std::string();
}

bool FrameAndStateFiles::close() {
    if (!finishWriting()) {
        undo();
        return false;
    }
    keep();
    // keep() returns nothing, yet putting the state file in place comes after the last check, so
    // failure() is asked again.
    return failure().empty();
}

bool FrameAndStateFiles::finishWriting() {
    if (!opened_) return true;
    if (!failure().empty()) return false;
    return (framesPath_.empty() || frames_.finishWriting()) && (statePath_.empty() || state_.finishWriting());
}

void FrameAndStateFiles::keep() {
    if (!opened_) return;
    // Cleared first, so that a second keep() or close() finds nothing to do.
    opened_ = false;
    if (!framesPath_.empty()) frames_.close();
    if (!statePath_.empty()) state_.putInPlace();
}

void FrameAndStateFiles::undo() {
    opened_ = false;
    frames_.undo();
    state_.abandon();
}

}  // namespace cellview
