// Writing the scenes' last frames.
#include "snapshots.h"

#include <filesystem>

#include "common/png_io.h"
#include "platform/files/output_paths.h"

namespace cellview::bench {

std::string Snapshots::problem() const {
    if (folder_.empty()) return {};
    const std::string why = folderOutputProblem(folder_);
    return why.empty() ? std::string() : "cannot write " + folder_ + " (" + why + ")";
}

bool Snapshots::write(const std::string& scene, const VideoMemory& frame, const ColourTable& colours,
                      std::string& error) {
    if (folder_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        error = folder_ + ": cannot make the folder (" + ec.message() + ")";
        return false;
    }
    return writeRgbPngFromIndices(std::filesystem::path(folder_) / (scene + ".png"), 320, 200, frame.data(),
                                  widenColourTable(colours.data()), error);
}

}  // namespace cellview::bench
