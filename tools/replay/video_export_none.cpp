// The video writer of a build without the ffmpeg libraries (Debian builds
// none for MinGW): the containers are known, so the command line reads the
// same everywhere, and asking for a video says why there is none.
#include "video_export.h"

namespace cellview {

bool videoContainerKnown(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext == ".mp4" || ext == ".mkv" || ext == ".webm";
}

std::unique_ptr<VideoWriter> VideoWriter::create(const std::filesystem::path& target, int, const ColourTable&, int,
                                                 std::string& error) {
    error = "cannot write " + target.string() + " (this build has no video encoder: it was made without ffmpeg)";
    return nullptr;
}

VideoWriter::~VideoWriter() = default;
bool VideoWriter::addFrame(const VideoMemory&, uint64_t, uint64_t) { return false; }
bool VideoWriter::finish(std::string& error) {
    error = error_;
    return false;
}

}  // namespace cellview
