// A run's folder of files, kept or dropped with the rest of the run.
#include "platform/files/output_folder.h"

#include "platform/files/output_paths.h"

namespace cellview {

namespace fs = std::filesystem;

std::string OutputFolder::problem() const {
    if (folder_.empty()) return {};
    const std::string why = folderOutputProblem(folder_);
    return why.empty() ? std::string() : "cannot write " + folder_.string() + " (" + why + ")";
}

bool OutputFolder::open(std::string& error) {
    if (folder_.empty()) return true;
    std::vector<fs::path> missing;
    std::error_code ec;
    // Climbs from the folder to the nearest part of the path that exists, noting what is missing
    // before create_directories makes it. Inserting at the front keeps the outermost first: with
    // /a present, /a/b/c gives /a/b, then /a/b/c.
    for (fs::path p = folder_; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
        missing.insert(missing.begin(), p);
        // A root is its own parent, so without this a root that does not exist would loop forever.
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

bool OutputFolder::write(const std::string& name, std::span<const uint8_t> bytes) {
    if (folder_.empty() || !failure_.empty()) return false;
    const fs::path path = folder_ / name;
    std::error_code ec;
    // Looks at the name itself, not at where a link leads, so even a broken link counts as taken.
    // A failed look also yields a type other than not_found, and the file then waits instead of
    // being placed at once.
    const bool replacing = fs::symlink_status(path, ec).type() != fs::file_type::not_found;
    auto file = std::make_unique<ReplacingFile>();
    if (!file->open(path) || !file->write(bytes.data(), bytes.size()) || !file->finishWriting()) {
        failure_ = file->error();
        return false;
    }
    if (replacing) {
        waiting_.push_back(std::move(file));
        return true;
    }
    if (!file->putInPlace()) {
        failure_ = file->error();
        return false;
    }
    placed_.push_back(path);
    return true;
}

void OutputFolder::fail(const std::string& name, const std::string& why) {
    // The first failure stays, since later ones often only follow from it.
    if (failure_.empty()) failure_ = (folder_ / name).string() + ": " + why;
}

bool OutputFolder::keep() {
    if (!failure_.empty()) return false;
    for (const auto& file : waiting_) {
        if (!file->putInPlace()) {
            failure_ = file->error();
            return false;
        }
    }
    // With all three lists empty, the discard() in the destructor finds nothing to take back.
    waiting_.clear();
    placed_.clear();
    madeFolders_.clear();
    return failure_.empty();
}

void OutputFolder::discard() {
    waiting_.clear();  // each drops its temporary
    std::error_code ec;
    for (const fs::path& path : placed_) fs::remove(path, ec);
    placed_.clear();
    // Innermost first, and only a folder left empty goes.
    for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) fs::remove(*it, ec);
    madeFolders_.clear();
}

}  // namespace cellview
