// Shared fixtures for the suites.
#include "support/test_support.h"

#include <fstream>
#include <iterator>
#include <fcntl.h>
#include <grp.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace cellview::testing {

std::filesystem::path defaultDataFolder() { return CELLVIEW_DEFAULT_DATA_DIR; }

ScratchFolder::ScratchFolder() {
    std::random_device device;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("cellview-test-" + std::to_string(device()));
        if (std::filesystem::create_directory(path_)) break;
    }
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

void ScratchFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << (path_ / name);
}

const DataFiles& defaultData() {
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
    EXPECT_FALSE(error.has_value()) << "script line " << error->lineNumber << ": " << error->message;
    return script;
}
}  // namespace

HeadlessRun::HeadlessRun(const std::string& script, HeadlessRig::Settings settings)
    : rig(parseOrFail(script), std::move(settings)) {
    rig.display.onFrame([this](const VideoMemory& screen, const ColourTable&) {
        if (keepFrames) frames.push_back(screen);
    });
}

int64_t HeadlessRun::runToEnd() {
    int64_t n = 0;
    while (engine().phase() == RunPhase::Running) {
        engine().runFrame();
        ++n;
    }
    return n;
}

CommandResult runCommand(const std::string& commandLine) {
    ScratchFolder scratch;
    const auto out = scratch.path() / "out";
    const auto err = scratch.path() / "err";
    const std::string full = commandLine + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(full.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readTextFile(out);
    result.err = readTextFile(err);
    return result;
}

namespace {
// The status a child ends with when it could not give up its rights.
constexpr int kCouldNotDrop = 125;
constexpr uid_t kNobody = 65534;
}  // namespace

std::optional<int> runUnprivileged(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
                                 ::geteuid() == 0))
            ::_exit(kCouldNotDrop);
        ::_exit(body());
    }
    int raw = 0;
    if (::waitpid(pid, &raw, 0) != pid || !WIFEXITED(raw)) return -1;
    if (WEXITSTATUS(raw) == kCouldNotDrop) return std::nullopt;
    return WEXITSTATUS(raw);
}

std::optional<CommandResult> runCommandUnprivileged(const std::string& commandLine) {
    ScratchFolder scratch;
    const auto out = scratch.path() / "out";
    const auto err = scratch.path() / "err";
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::optional<int> status;
    if (outFd >= 0 && errFd >= 0) {
        status = runUnprivileged([&] {
            if (::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0) return 126;
            ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
    }
    if (outFd >= 0) ::close(outFd);
    if (errFd >= 0) ::close(errFd);
    if (!status) return std::nullopt;
    return CommandResult{*status, readTextFile(out), readTextFile(err)};
}

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace cellview::testing
