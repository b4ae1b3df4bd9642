// The replay's pictures, kept or dropped with the rest of the run.
#include "png_frames.h"

#include <cstdio>

#include "common/png_io.h"

namespace cellview {

namespace fs = std::filesystem;

// Returns true without touching the disk when no folder was asked for. Otherwise the missing
// ancestors are noted before create_directories runs, since afterwards nothing tells a new folder
// from an old one.
bool PngFrames::open(std::string& error) {
    if (folder_.empty()) return true;
    std::vector<fs::path> missing;
    std::error_code ec;
    // For a/b/c with only a present, the walk up collects a/b, then a/b/c behind it. A root is its
    // own parent, so the check inside ends the walk there.
    for (fs::path p = folder_; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        if (p == p.parent_path()) break;
    }
    fs::create_directories(folder_, ec);
    if (ec) {
        error = "cannot write " + folder_.string() + " (" + ec.message() + ")";
        return false;
    }
    madeFolders_ = std::move(missing);
    return true;
}

void PngFrames::write(const VideoMemory& screen, const ColourTable& colours) {
    if (folder_.empty() || !failure_.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05lld.png", written_++);
    const fs::path path = folder_ / name;
    std::vector<uint8_t> bytes;
    if (!encodeRgbPngFromIndices(kScreenWidth, kScreenHeight, screen.data(), widenColourTable(colours.data()), bytes,
                                 failure_)) {
        failure_ = path.string() + ": " + failure_;
        return;
    }
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as a picture to be replaced.
    // A status that cannot be read counts as one too, which errs towards waiting.
    const bool replacing = fs::symlink_status(path, ec).type() != fs::file_type::not_found;
    auto file = std::make_unique<ReplacingFile>();
    if (!file->open(path) || !file->write(bytes.data(), bytes.size()) || !file->finishWriting()) {
        failure_ = file->error();
        return;
    }
    if (replacing) {
        waiting_.push_back(std::move(file));
    } else if (file->putInPlace()) {
        placed_.push_back(path);
    } else {
        failure_ = file->error();
    }
}

// Emptying the lists is what makes the run's files permanent, because the destructor calls
// discard(), which removes whatever they still name.
bool PngFrames::keep() {
    for (const auto& file : waiting_) {
        if (!file->putInPlace()) {
            failure_ = file->error();
            return false;
        }
    }
    waiting_.clear();
    placed_.clear();
    madeFolders_.clear();
    return failure_.empty();
}

// Folders are removed deepest first, as a parent can only be empty once its child has gone. Errors
// are ignored.
void PngFrames::discard() {
    waiting_.clear();  // each drops its temporary
    std::error_code ec;
    for (const fs::path& path : placed_) fs::remove(path, ec);
    placed_.clear();
    // Only a folder left empty goes.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) fs::remove(*it, ec);
    madeFolders_.clear();
}

}  // namespace cellview
