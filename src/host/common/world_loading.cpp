// Reading and checking a world file.
#include "host/common/world_loading.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cellview {

namespace {

constexpr int kUnreadableStatus = 64;

bool readWhole(const std::filesystem::path& path, std::string& text, std::string& why) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        why = "it is a folder";
        return false;
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        why = std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, got);
    const bool read = !std::ferror(in);
    std::fclose(in);
    if (!read) why = "a read error";
    return read;
}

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
    if (!readWhole(path, text, why)) {
        LoadedWorld loaded;
        loaded.status = kUnreadableStatus;
        loaded.problem = "cannot read the world file " + name + " (" + why + ")";
        return loaded;
    }
    return loadWorldText(std::move(text), name);
}

}  // namespace cellview
