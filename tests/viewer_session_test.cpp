// A live session in the desktop viewer under a virtual X server, driven with
// xdotool and recorded with --record, replays in cellview-replay to the same
// frames and the same state. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <string>

#include "host/common/replay_script.h"
#include "support/test_support.h"
#include "support/viewer_under_x.h"

#ifdef CELLVIEW_TEST_X11
#include <X11/Xlib.h>
#endif

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

using ViewerSession = testing::ViewerUnderX;
using testing::Child;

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
    // However slow the machine, each input above had frames of its own.
    EXPECT_GT(std::count(viewerStates.begin(), viewerStates.end(), '\n'), 5);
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

using testing::kCutOffStatus;
using testing::kWriteFailed;

// The X server ending mid-session would otherwise end the viewer on the spot;
// the session ends as after a close instead, its outputs written whole.
TEST_F(ViewerSession, ALostDisplayEndsTheSessionWithItsOutputsWritten) {
    ScratchFolder logs;
    auto own = testing::startVirtualDisplay(logs.path());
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
