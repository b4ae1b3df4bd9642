// The frames and state files of a run.
#include "common/output_files.h"

#include <utility>

#include "assets/asset_files.h"

namespace cellview {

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
        undo();
        return false;
    }
    return true;
}

void FrameAndStateFiles::writeFrame(const uint8_t* bytes, size_t size) {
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
    if (!opened_) return true;
    opened_ = false;
    if (!failure().empty()) {
        undo();
        return false;
    }
    // Everything on the disk before anything takes its place.
    const bool haveState = !statePath_.empty();
    if (haveState && !state_.finishWriting()) {
        undo();
        return false;
    }
    if (!framesPath_.empty() && !frames_.close()) {
        state_.abandon();
        return false;
    }
    return !haveState || state_.putInPlace();
}

void FrameAndStateFiles::undo() {
    frames_.undo();
    state_.abandon();
}

}  // namespace cellview
