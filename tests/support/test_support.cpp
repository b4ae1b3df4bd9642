// Shared fixtures for the suites.
#include "support/test_support.h"
#include "support/test_system.h"

#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

namespace cellview::testing {

// Gives the suites temporary folders, default data, scripted headless runs and file helpers. A
// scratch folder exists as long as its object, and the helpers write into it by name or put its
// path into a text. A headless run parses its script, builds the rig from it and can collect the
// frames shown while it is stepped to its end. File reading goes through one binary reader, so
// contents are compared byte for byte.
std::filesystem::path defaultDataFolder() { return CELLVIEW_DEFAULT_DATA_DIR; }

ScratchFolder::ScratchFolder() {
    std::random_device device;
    for (;;) {
        // create_directory returns false when the name is already there, so another number is
        // tried and two test processes do not share a folder. Other errors throw, which ends the
        // loop.
        path_ = std::filesystem::temp_directory_path() / ("cellview-test-" + std::to_string(device()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    // A test may have taken away the owner's rights to the folder, and without them it could not
    // be emptied. Errors go to ec because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE leaves only this function, so the calling test carries on after the failure is
    // recorded.
    ASSERT_TRUE(out.good()) << (path_ / name);
}

void ScratchFolder::writeText(const std::string& name, const std::string& text) const {
    write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ScratchFolder::placed(std::string text) const {
    // Each pass replaces the first {F} left, so a text may hold several.
    for (size_t at; (at = text.find("{F}")) != std::string::npos;) text.replace(at, 3, path_.string());
    return text;
}

const DataFiles& defaultData() {
    // Generated at the first call and then shared by later callers in the process, hence const.
    static const DataFiles files = generateDefaultData();
    return files;
}

HeadlessRig::Settings HeadlessRun::defaultSettings() {
    HeadlessRig::Settings settings;
    settings.options.dataFolder = defaultDataFolder();
    return settings;
}

namespace {
ReplayScript parseOrFail(const std::string& text) {
    ReplayScript script;
    auto error = parseReplayScript(text, script);
    // Runs inside a constructor's initialiser list and returns a value, where ASSERT cannot be
    // used. The failure is recorded and the script goes on as the parser left it. The message,
    // which reads `error`, is evaluated only when there is one.
    EXPECT_FALSE(error.has_value()) << "script line " << error->lineNumber << ": " << error->message;
    return script;
}
}  // namespace

HeadlessRun::HeadlessRun(const std::string& script, HeadlessRig::Settings settings)
    : rig(parseOrFail(script), std::move(settings)) {
    // The callback holds `this`, so the run must stay at its address while the rig can show
    // frames. keepFrames is read at each frame and can be switched between frames.
    rig.display.onFrame([this](const VideoMemory& screen, const ColourTable&) {
        if (keepFrames) frames.push_back(screen);
    });
}

// Returns the number of frames run, 0 if the run is already over. The script has to bring the
// engine out of Running, as nothing here limits the count.
int64_t HeadlessRun::runToEnd() {
    int64_t n = 0;
    while (engine().phase() == RunPhase::Running) {
        engine().runFrame();
        ++n;
    }
    return n;
}

Missing makeSymlink(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code ec;
    std::filesystem::create_symlink(target, link, ec);
    if (ec) return "no symbolic link can be made here (" + ec.message() + ")";
    return std::nullopt;
}

// Maps relative names to contents so that two states of a folder can be compared. Folders get a
// trailing slash and an empty text; pipes and other special files are left out. An error ends the
// walk with what was gathered so far, so a missing folder gives an empty map.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().lexically_relative(folder).string();
        // symlink_status describes the link itself, so a link is recorded by its target and not by
        // the contents behind it.
        const auto status = it->symlink_status();
        if (std::filesystem::is_symlink(status))
            contents[name] = "link to " + std::filesystem::read_symlink(it->path()).string();
        else if (std::filesystem::is_regular_file(status))
            contents[name] = readTextFile(it->path());
        else if (std::filesystem::is_directory(status))
            contents[name + "/"] = "";
    }
    return contents;
}

std::string readTextFile(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, with no error raised.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> readFileBytes(const std::filesystem::path& path) {
    const std::string text = readTextFile(path);
    return {text.begin(), text.end()};
}

// The arguments are joined on as command-line text, so the caller must quote any that contain
// spaces.
CommandResult runAssetsTool(const std::string& arguments) {
    return runCommand(std::string(CELLVIEW_ASSETS_TOOL) + " " + arguments);
}

}  // namespace cellview::testing
