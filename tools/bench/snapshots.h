// The last frame of each scene as DIR/NAME.png: the folder is checked before
// the first scene runs and made when the first picture is written.
#pragma once

#include <string>

#include "platform/video.h"

namespace cellview::bench {

class Snapshots {
public:
    // An empty folder writes nothing.
    explicit Snapshots(std::string folder) : folder_(std::move(folder)) {}

    // "cannot write DIR (why)" when the folder cannot be written; empty when
    // it can.
    std::string problem() const;
    // False with `error` ("PATH: reason") when the picture could not be
    // written whole; any old one then stays as it was.
    bool write(const std::string& scene, const VideoMemory& frame, const ColourTable& colours, std::string& error);

private:
    std::string folder_;
};

}  // namespace cellview::bench
