// A live session in the desktop viewer under a virtual X server, driven with
// xdotool and recorded with --record, replays in cellview-replay to the same
// frames and the same state. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <chrono>
#include <cstdlib>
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

#include "host/common/replay_script.h"
#include "support/test_support.h"

#ifdef CELLVIEW_TEST_X11
#include <X11/Xlib.h>
#endif

extern char** environ;

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

bool onPath(const std::string& program) { return runCommand("command -v " + program).status == 0; }

// A child process, killed if still running when dropped.
class Child {
public:
    // Standard output and error go to the two files; the caller's other
    // descriptors are inherited.
    static std::optional<Child> spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                                      const std::filesystem::path& out, const std::filesystem::path& err) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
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
std::optional<std::pair<Child, std::string>> startVirtualDisplay(const std::filesystem::path& logs) {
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

class ViewerSession : public ::testing::Test {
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
                            scratch_.path() / "out", scratch_.path() / "err");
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

    // Runs the viewer with `arguments`, sends `input` through xdotool once
    // its window shows (empty: none), and returns its status.
    int runViewer(const std::vector<std::string>& arguments, const std::string& input) {
        auto viewer = startViewer(arguments);
        if (!viewer) return -1;
        if (!input.empty()) actOnceShown(input);
        return viewer->wait(std::chrono::seconds(30));
    }

    std::string path(const char* name) const { return (scratch_.path() / name).string(); }

    static inline std::string display_;
    static inline Child* server_ = nullptr;
    static inline ScratchFolder* logs_ = nullptr;
    ScratchFolder scratch_;
    std::string data_ = testing::defaultDataFolder().string();
};

// Any frame line of the script that satisfies `test`.
template <typename Test>
bool anyFrame(const ReplayScript& script, Test test) {
    for (const ScriptLine& line : script.lines)
        if (test(line.frame)) return true;
    return false;
}

TEST_F(ViewerSession, ARecordedSessionReplaysToTheSameFramesAndState) {
    // Walk, point and click, turn with a key, turn with the right button, end.
    const std::string input =
        "keydown w sleep 0.4 keyup w "
        "mousemove_relative -- 90 45 sleep 0.2 click 1 sleep 0.2 "
        "keydown q sleep 0.3 keyup q "
        "mousedown 3 sleep 0.1 mousemove_relative -- 60 0 sleep 0.1 mousemove_relative -- -20 7 sleep 0.2 mouseup 3 "
        "sleep 0.2 keydown Escape sleep 0.1 keyup Escape";
    ASSERT_EQ(runViewer({"--data", data_, "--record", path("session.txt"), "--frames", path("viewer.raw"), "--state",
                         path("viewer.jsonl")},
                        input),
              0)
        << readTextFile(scratch_.path() / "err");

    const std::string recording = readTextFile(scratch_.path() / "session.txt");
    EXPECT_EQ(recording.rfind("# cellview ", 0), 0u);
    EXPECT_NE(recording.find("# data block.gfx sha256 "), std::string::npos);
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(recording, script).has_value());
    // The input reached the engine.
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.keys[17] != 0; }));
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.dx != 0 && f.buttons == 0; }));
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.buttons == 1; }));
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.dx != 0 && f.buttons == 2; }));

    const auto replay = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_ + " --frames " +
                                   path("replay.raw") + " --state " + path("replay.jsonl") + " " +
                                   path("session.txt"));
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.err, "");
    const std::string viewerStates = readTextFile(scratch_.path() / "viewer.jsonl");
    const std::string replayStates = readTextFile(scratch_.path() / "replay.jsonl");
    EXPECT_GT(std::count(viewerStates.begin(), viewerStates.end(), '\n'), 30);
    EXPECT_EQ(viewerStates, replayStates);
    EXPECT_TRUE(readTextFile(scratch_.path() / "viewer.raw") == readTextFile(scratch_.path() / "replay.raw"));
}

TEST_F(ViewerSession, ARunThatCannotStartLeavesAHeaderOnlyRecording) {
    ASSERT_EQ(runViewer({"--data", data_, "--xms-kib", "159", "--record", path("short.txt")}, ""), 1);
    EXPECT_EQ(readTextFile(scratch_.path() / "out"), "Not enough XMS..\n");
    const std::string recording = readTextFile(scratch_.path() / "short.txt");
    EXPECT_NE(recording.find("--xms-kib 159"), std::string::npos);
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(recording, script).has_value());
    EXPECT_EQ(script.frameCount(), 0u);
    const auto replay = runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + data_ + " --xms-kib 159 " +
                                   path("short.txt"));
    EXPECT_EQ(replay.status, 1);
    EXPECT_EQ(replay.out, "Not enough XMS..\n");

    ScratchFolder empty;
    ASSERT_EQ(runViewer({"--data", empty.path().string(), "--record", path("missing.txt"), "--state",
                         path("missing.jsonl"), "--frames", path("missing.raw")},
                        ""),
              2);
    EXPECT_NE(readTextFile(scratch_.path() / "missing.txt").find("# data block.gfx unreadable"), std::string::npos);
    // The frames and the state are made only once the engine has started.
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing.raw"));
}

TEST_F(ViewerSession, AnOutputThatCannotBeWrittenIsOneLineAndStatus64) {
    ASSERT_EQ(runViewer({"--data", data_, "--record", path("r.txt"), "--state", path("no/such/s.jsonl")}, ""), 64);
    const std::string err = readTextFile(scratch_.path() / "err");
    EXPECT_EQ(err.rfind("cellview: cannot write ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "r.txt"));
}

// With no mouse events at all the run plays on: the pointer stands where the
// first pointer update put it, and the recording holds no motion.
TEST_F(ViewerSession, WithoutMouseInputThePointerStandsStill) {
    ASSERT_EQ(runViewer({"--data", data_, "--record", path("keys.txt"), "--state", path("keys.jsonl")},
                        "keydown w sleep 0.3 keyup w sleep 0.2 key Escape"),
              0)
        << readTextFile(scratch_.path() / "err");
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(readTextFile(scratch_.path() / "keys.txt"), script).has_value());
    EXPECT_TRUE(anyFrame(script, [](const ScriptFrame& f) { return f.keys[17] != 0; }));
    EXPECT_FALSE(anyFrame(script, [](const ScriptFrame& f) { return f.dx != 0 || f.dy != 0 || f.buttons != 0; }));
    const std::string states = readTextFile(scratch_.path() / "keys.jsonl");
    const auto lines = std::count(states.begin(), states.end(), '\n');
    size_t still = 0;
    for (size_t at = 0; (at = states.find("\"pointerX\":80,\"pointerY\":0,", at)) != std::string::npos; ++at) ++still;
    EXPECT_GT(lines, 5);
    EXPECT_EQ(static_cast<long>(still), lines);
}

constexpr int kCutOffStatus = 75;
constexpr int kWriteFailed = 74;

// The X server ending mid-session would otherwise end the viewer on the spot;
// the session ends as after a close instead, its outputs written whole.
TEST_F(ViewerSession, ALostDisplayEndsTheSessionWithItsOutputsWritten) {
    ScratchFolder logs;
    auto own = startVirtualDisplay(logs.path());
    ASSERT_TRUE(own.has_value()) << "a second Xvfb did not start";
    auto viewer = startViewer({"--data", data_, "--record", path("session.txt"), "--frames", path("viewer.raw"),
                               "--state", path("viewer.jsonl")},
                              own->second);
    ASSERT_TRUE(viewer.has_value());
    actOnceShown("keydown w sleep 0.3", own->second);
    own->first.stop();
    EXPECT_EQ(viewer->wait(std::chrono::seconds(30)), kCutOffStatus);
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "cellview: the display went away; the session ended there\n");
    expectReplayMatches("session.txt", "viewer.raw", "viewer.jsonl");
}

// A closed terminal's hang-up ends the session as a close does.
TEST_F(ViewerSession, AHangUpEndsTheSessionWithItsOutputsWritten) {
    auto viewer = startViewer({"--data", data_, "--record", path("session.txt"), "--frames", path("viewer.raw"),
                               "--state", path("viewer.jsonl")});
    ASSERT_TRUE(viewer.has_value());
    actOnceShown("keydown q sleep 0.3");
    viewer->send(SIGHUP);
    EXPECT_EQ(viewer->wait(std::chrono::seconds(30)), kCutOffStatus);
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "cellview: the terminal hung up; the session ended there\n");
    expectReplayMatches("session.txt", "viewer.raw", "viewer.jsonl");
}

// A write that fails ends the run with 74 and one line naming the file, and
// the outputs are as they were: an old recording is not replaced by half of
// a new one.
TEST_F(ViewerSession, AWriteThatFailsEndsTheRunAndKeepsTheOldFiles) {
    std::ofstream(path("session.txt")) << "an old recording\n";
    // Frames onto a full device fail at the first frame.
    auto viewer = startViewer({"--data", data_, "--record", path("session.txt"), "--frames", "/dev/full"});
    ASSERT_TRUE(viewer.has_value());
    EXPECT_EQ(viewer->wait(std::chrono::seconds(30)), kWriteFailed);
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "cellview: /dev/full: No space left on device\n");
    EXPECT_EQ(readTextFile(scratch_.path() / "session.txt"), "an old recording\n");

    // A file-size limit of one 512-byte block: the recording outgrows it
    // (the one-line message still fits).
    auto limited =
        startViewer({"--data", data_, "--record", path("session.txt")}, "", "ulimit -f 1 && exec \"$0\" \"$@\"");
    ASSERT_TRUE(limited.has_value());
    actOnceShown("keydown w sleep 0.2 keyup w keydown q sleep 0.2 keyup q sleep 0.3 key Escape");
    EXPECT_EQ(limited->wait(std::chrono::seconds(30)), kWriteFailed);
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "cellview: " + path("session.txt") + ": File too large\n");
    EXPECT_EQ(readTextFile(scratch_.path() / "session.txt"), "an old recording\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}), 3);  // out, err, session.txt
}

// A screenshot that cannot be written (past a file-size limit of one
// 512-byte block) says so and leaves nothing; the session goes on, and its
// end reports the loss.
TEST_F(ViewerSession, AScreenshotThatCannotBeWrittenIsReportedAtTheEnd) {
    auto viewer = startViewer({"--data", data_}, "",
                              "cd '" + scratch_.path().string() + "' && ulimit -f 1 && exec \"$0\" \"$@\"");
    ASSERT_TRUE(viewer.has_value());
    actOnceShown("key F12 sleep 0.5 key Escape");
    EXPECT_EQ(viewer->wait(std::chrono::seconds(30)), kWriteFailed);
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "cellview: no screenshot: ./cellview-0001.png: File too large\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.path()), {}), 2);  // out, err
}

// A window the screen cannot hold is held to it (the virtual screen is
// 1024 x 768).
TEST_F(ViewerSession, AWindowLargerThanTheScreenIsHeldToIt) {
    auto viewer = startViewer({"--data", data_, "--window", "4000x3000"});
    ASSERT_TRUE(viewer.has_value());
    actOnceShown("");
    const auto geometry = runCommand("DISPLAY=" + display_ +
                                     " xdotool search --onlyvisible --name '^cellview$' getwindowgeometry --shell");
    viewer->stop();
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(geometry.out.substr(geometry.out.find("WIDTH=")).c_str(), "WIDTH=%d\nHEIGHT=%d", &width,
                          &height),
              2)
        << geometry.out;
    EXPECT_LE(width, 1024);
    EXPECT_LE(height, 768);
    EXPECT_GE(width, 320);
}

#ifdef CELLVIEW_TEST_X11
// Asks the first window that shows on the display to close, the way a
// window manager passes on the user's close (WM_DELETE_WINDOW).
class WindowCloser {
public:
    explicit WindowCloser(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
        if (!x_) return;
        // A window that is gone by the time the request reaches it is no fault of the test.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
        XSync(x_, False);
    }
    ~WindowCloser() {
        if (x_) XCloseDisplay(x_);
    }
    WindowCloser(const WindowCloser&) = delete;
    WindowCloser& operator=(const WindowCloser&) = delete;

    // False when no window showed within `limit`.
    bool closeTheFirstWindowShown(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (x_ && std::chrono::steady_clock::now() < end) {
            if (!XPending(x_)) {
                pollfd p{ConnectionNumber(x_), POLLIN, 0};
                poll(&p, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(x_, &event);
            if (event.type != MapNotify || event.xmap.override_redirect) continue;
            XEvent close{};
            close.xclient.type = ClientMessage;
            close.xclient.window = event.xmap.window;
            close.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(x_, event.xmap.window, False, NoEventMask, &close);
            XSync(x_, False);
            return true;
        }
        return false;
    }

private:
    Display* x_;
};

// The window shows at the switch to graphics, before the data files are
// read; closed at once, the run still starts, ends at its first frame as
// after Escape, and leaves nothing on either output stream.
TEST_F(ViewerSession, AWindowClosedAsItShowsEndsTheRunWithStatusZero) {
    WindowCloser closer(display_);  // watching before the viewer starts, so that no window is missed
    auto viewer = startViewer({"--data", data_, "--state", path("closed.jsonl")});
    ASSERT_TRUE(viewer.has_value());
    ASSERT_TRUE(closer.closeTheFirstWindowShown(std::chrono::seconds(20)));
    EXPECT_EQ(viewer->wait(std::chrono::seconds(30)), 0);
    EXPECT_EQ(readTextFile(scratch_.path() / "out"), "");
    EXPECT_EQ(readTextFile(scratch_.path() / "err"), "");
    const std::string states = readTextFile(scratch_.path() / "closed.jsonl");
    EXPECT_GE(std::count(states.begin(), states.end(), '\n'), 1);
}
#endif

}  // namespace
}  // namespace cellview
