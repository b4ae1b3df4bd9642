// The desktop viewer run as a program under a virtual X server of the
// suite's own, with xdotool for input. Every test is skipped when Xvfb or
// xdotool is missing.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace cellview::testing {

inline bool onPath(const std::string& program) { return runCommand("command -v " + program).status == 0; }

// A child process, killed if still running when dropped.
class Child {
public:
    // Standard output and error go to the two files; the caller's other
    // descriptors are inherited.
    // An empty `folder`: the caller's working folder.
    static std::optional<Child> spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                      const std::filesystem::path& out, const std::filesystem::path& err,
                                      const std::filesystem::path& folder = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment = env;
        for (char** e = environ; *e; ++e) environment.emplace_back(*e);  // earlier entries win
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed) return std::nullopt;
        return Child(pid);
    }

    Child(Child&& other) noexcept : pid_(other.pid_) { other.pid_ = -1; }
    Child(const Child&) = delete;
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exit status, or -1 when the child had to be killed after `limit`.
    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    void stop() {
        send(SIGTERM);
        wait(std::chrono::seconds(5));
    }

    void send(int signal) {
        if (pid_ > 0) kill(pid_, signal);
    }

private:
    explicit Child(pid_t pid) : pid_(pid) {}
    pid_t pid_;
};

// A virtual X server on a display of its own choosing: the server and the
// display's name (":N"), nothing when it did not start.
inline std::optional<std::pair<Child, std::string>> startVirtualDisplay(const std::filesystem::path& logs) {
    // Xvfb picks a free display itself and writes its number to the pipe.
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    auto server = Child::spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {},
        logs / "xvfb.out", logs / "xvfb.err");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!server || number.empty()) return std::nullopt;
    return std::pair{std::move(*server), ":" + number};
}

class ViewerUnderX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!onPath("Xvfb") || !onPath("xdotool")) return;
        logs_ = new ScratchFolder();
        if (auto started = startVirtualDisplay(logs_->path())) {
            server_ = new Child(std::move(started->first));
            display_ = started->second;
        }
    }

    static void TearDownTestSuite() {
        if (server_) server_->stop();
        delete server_;
        delete logs_;
        server_ = nullptr;
        logs_ = nullptr;
    }

    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
    }

    // Starts the viewer in `scratch_` with `arguments`, on `display` (empty:
    // the suite's), through `shell` when given (run as sh -c SHELL, which
    // ends with exec "$0" "$@").
    std::optional<Child> startViewer(const std::vector<std::string>& arguments, const std::string& display = "",
                                     const std::string& shell = "") {
        std::vector<std::string> args;
        if (!shell.empty()) args = {"/bin/sh", "-c", shell};
        args.push_back(CELLVIEW_VIEWER);
        args.insert(args.end(), arguments.begin(), arguments.end());
        // In sanitizer builds the display libraries behind SDL leak at exit,
        // in code that is not ours; the engine's own tests check for leaks.
        return Child::spawn(args,
                            {"DISPLAY=" + (display.empty() ? display_ : display), "SDL_VIDEODRIVER=x11",
                             "ASAN_OPTIONS=detect_leaks=0"},
                            scratch_.path() / "out", scratch_.path() / "err", workingFolder_);
    }

    // Sends `input` through xdotool once the viewer's window shows, and
    // lets it act.
    void actOnceShown(const std::string& input, const std::string& display = "") {
        const std::string x = "DISPLAY=" + (display.empty() ? display_ : display) + " ";
        EXPECT_EQ(runCommand(x + "timeout 20 xdotool search --sync --onlyvisible --name '^cellview$'").status, 0);
        // Let the first frames and the focus arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        if (!input.empty()) {
            EXPECT_EQ(runCommand(x + "xdotool " + input).status, 0);
        }
    }

    // Runs the viewer with `arguments`, sends `input` through xdotool once
    // its window shows (empty: none), and returns its status.
    int runViewer(const std::vector<std::string>& arguments, const std::string& input) {
        auto viewer = startViewer(arguments);
        if (!viewer) return -1;
        if (!input.empty()) {
            const std::string x = "DISPLAY=" + display_ + " ";
            EXPECT_EQ(runCommand(x + "timeout 20 xdotool search --sync --onlyvisible --name '^cellview$'").status, 0);
            // Let the first frames and the focus arrive.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(runCommand(x + "xdotool " + input).status, 0);
        }
        return viewer->wait(std::chrono::seconds(30));
    }

    // The recording replays to the frames and state lines the viewer wrote.
    void expectReplayMatches(const char* recording, const char* frames, const char* state) {
        const auto replay = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_ + " --frames " +
                                       path("replay.raw") + " --state " + path("replay.jsonl") + " " +
                                       path(recording));
        ASSERT_EQ(replay.status, 0) << replay.err;
        const std::string states = readTextFile(scratch_.path() / state);
        EXPECT_GT(std::count(states.begin(), states.end(), '\n'), 5);
        EXPECT_EQ(states, readTextFile(scratch_.path() / "replay.jsonl"));
        EXPECT_TRUE(readTextFile(scratch_.path() / frames) == readTextFile(scratch_.path() / "replay.raw"));
    }

    std::string path(const char* name) const { return (scratch_.path() / name).string(); }

    // Where the viewer runs (its screenshots and save states go there); empty:
    // the test's own working folder.
    std::filesystem::path workingFolder_;
    static inline std::string display_;
    static inline Child* server_ = nullptr;
    static inline ScratchFolder* logs_ = nullptr;
    ScratchFolder scratch_;
    std::string data_ = testing::defaultDataFolder().string();
};

}  // namespace cellview::testing
