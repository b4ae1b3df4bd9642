// Each presented frame as DIR/frame_NNNNN.png. A picture with a new name is
// put in place as soon as it is whole; one that would replace a picture of
// an earlier run waits, whole on the disk under its temporary name, until
// the run has been written, so that a run that fails leaves the folder as
// it was.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/safe_write.h"
#include "platform/video.h"

namespace cellview {

class PngFrames {
public:
    // An empty folder writes nothing.
    explicit PngFrames(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~PngFrames() { discard(); }
    PngFrames(const PngFrames&) = delete;
    PngFrames& operator=(const PngFrames&) = delete;

    // Makes the folder with every missing parent; false with `error` when it
    // cannot be made.
    bool open(std::string& error);
    // Nothing more is written after a failure.
    void write(const VideoMemory& screen, const ColourTable& colours);
    // "PATH: reason" for the first picture that could not be written.
    const std::string& failure() const { return failure_; }

    // The pictures that wait take the old ones' places; false with
    // failure() when one cannot.
    bool keep();
    // Every picture of the run gone again, the folders it made too.
    void discard();

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> madeFolders_;  // deepest last
    std::vector<std::filesystem::path> placed_;      // new names, in place
    std::vector<std::unique_ptr<ReplacingFile>> waiting_;
    long long written_ = 0;
    std::string failure_;
};

}  // namespace cellview
