// Reading and checking a world file.
#include "host/common/world_loading.h"

#include <cstdio>

#include "platform/files/bounded_read.h"

namespace cellview {

namespace {

constexpr int kUnreadableStatus = 64;

// Far more than any world holds (its grid is 4 KiB), so that an endless
// file or a huge one is refused after that much instead of read on.
constexpr size_t kLargestWorldFile = size_t{4} << 20;

}  // namespace

LoadedWorld loadWorldText(std::string text, const std::string& shownName) {
    LoadedWorld loaded;
    auto world = std::make_shared<WorldFile>();
    if (auto error = parseWorldFile(text, *world)) {
        loaded.status = kWorldRefusedStatus;
        loaded.problem = shownName + ":" + std::to_string(error->lineNumber) + ": " + error->message;
    } else {
        loaded.world = std::move(world);
    }
    loaded.text = std::move(text);
    return loaded;
}

void reportWorldProblem(const LoadedWorld& loaded, const char* program) {
    if (loaded.status == kWorldRefusedStatus) std::fprintf(stderr, "%s\n", loaded.problem.c_str());
    else std::fprintf(stderr, "%s: %s\n", program, loaded.problem.c_str());
}

LoadedWorld loadWorldFile(const std::filesystem::path& path, const std::string& shownName) {
    const std::string name = shownName.empty() ? path.string() : shownName;
    std::string text;
    std::string why;
    if (!readTextAtMost(path, kLargestWorldFile, text, why)) {
        LoadedWorld loaded;
        loaded.status = kUnreadableStatus;
        loaded.problem = "cannot read the world file " + name + " (" + why + ")";
        return loaded;
    }
    return loadWorldText(std::move(text), name);
}

}  // namespace cellview
