// The suites' system facilities on POSIX systems.
#include "support/test_system.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/test_support.h"

namespace cellview::testing {

// Runs programs, as the current user or one without rights, and sets up awkward file conditions
// for tests. Commands send their output to files in a scratch folder, which are read back before
// the folder goes. The unprivileged form starts its shell in the forked child that runUnprivileged
// makes, so the test process keeps its own rights. The guard objects create a condition in the
// constructor, record a reason if that fails, and undo it in the destructor. Pipes are fed by a
// thread that the feeder's destructor joins.
CommandResult runCommand(const std::string& commandLine) {
    ScratchFolder scratch;
    const auto out = scratch.path() / "out";
    const auto err = scratch.path() / "err";
    // In a pipeline the redirections belong to the last program: with `echo x | prog`, only prog's
    // output and errors are caught.
    const std::string full = commandLine + " >" + out.string() + " 2>" + err.string();
    const int raw = std::system(full.c_str());
    CommandResult result;
    // -1 stands for a shell that was killed by a signal or could not be started.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readTextFile(out);
    result.err = readTextFile(err);
    return result;
}

namespace {
// The status a child ends with when it could not give up its rights.
constexpr int kCouldNotDrop = 125;
// Serves as both the group and the user number.
constexpr uid_t kNobody = 65534;
}  // namespace

// Runs `body` in a forked child, so what it changes in memory does not reach the test; only its
// return value comes back, as an exit status from 0 to 255. 125 is reserved for a child that could
// not drop its rights. Nothing is returned when the fork or the drop failed, -1 when the child did
// not exit normally. The child leaves by _exit, which skips the test program's exit handlers.
std::optional<int> runUnprivileged(const std::function<int()>& body) {
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        // The groups go first, because after setuid the process no longer has the right to change
        // them. The last geteuid checks that root is really gone. A process that is not root skips
        // all this.
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
                                 ::geteuid() == 0))
            ::_exit(kCouldNotDrop);
        // A build or checkout inside a folder only its owner may enter (as
        // mktemp -d makes) leaves such a user nothing to run.
        for (const char* needed : {CELLVIEW_DEFAULT_DATA_DIR, CELLVIEW_TEST_SOURCE_DIR}) {
            if (::access(needed, R_OK | X_OK) != 0) {
                std::fprintf(stderr, "an unprivileged user cannot reach %s\n", needed);
                ::_exit(kCouldNotDrop);
            }
        }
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
    // Opened before the rights are dropped, since the child may not be able to enter the scratch
    // folder. It inherits the descriptors instead.
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::optional<int> status;
    if (outFd >= 0 && errFd >= 0) {
        status = runUnprivileged([&] {
            // The copies on 1 and 2 stay open across execl, while the originals close there
            // because of O_CLOEXEC. execl returns only on failure, so 127 means the shell did not
            // start.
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

Unreadable::Unreadable(const std::filesystem::path& path) : path_(path) {
    if (::chmod(path.c_str(), 0) != 0) missing_ = "cannot change the mode of " + path.string();
}

// Back to a mode that lets the scratch folder be cleared away.
Unreadable::~Unreadable() { ::chmod(path_.c_str(), 0755); }

// Only the soft limit drops to 0. The hard limit stays, so the destructor can raise the soft one
// again without special rights. Files already open keep working.
NoFileHandlesLeft::NoFileHandlesLeft() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        missing_ = "cannot read the limit on open files";
        return;
    }
    saved_ = limit.rlim_cur;
    rlimit none = limit;
    none.rlim_cur = 0;
    if (::setrlimit(RLIMIT_NOFILE, &none) != 0) missing_ = "cannot lower the limit on open files";
}

NoFileHandlesLeft::~NoFileHandlesLeft() {
    // With a reason recorded, the limit was not lowered and there may be no saved value to put
    // back.
    if (missing_) return;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(saved_);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

Missing makeNamedPipe(const std::filesystem::path& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return "cannot make a named pipe at " + path.string();
    return std::nullopt;
}

// Defined here so that the header does not need to know about threads.
struct PipeFeeder::Thread {
    std::thread thread;
};

namespace {

void feed(const std::filesystem::path& fifo, const std::vector<uint8_t>& bytes, size_t piece) {
    // A reader that goes early makes the write fail instead of ending the test.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The signal is blocked in this thread alone; write then returns -1 and the loop below ends.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    // Until the reader opens its end; a reader that never comes is waited for only so long.
    int fd = -1;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A non-blocking open for writing fails until a reader has the pipe open. A blocking one could
    // wait for ever, and the destructor's join with it.
    while ((fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Ten bytes in pieces of 4 go out as 4, 4 and 2. `piece` must be above 0, or `at` would not
    // advance. Writes block again by now, so a full pipe makes the thread wait instead of failing.
    for (size_t at = 0; at < bytes.size(); at += piece) {
        const size_t n = std::min(piece, bytes.size() - at);
        if (::write(fd, bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
}

}  // namespace

// The thread gets its own path and bytes, so it does not depend on the caller's variables.
PipeFeeder::PipeFeeder(const std::filesystem::path& path, std::vector<uint8_t> bytes, size_t piece)
    : thread_(new Thread{std::thread([path, bytes = std::move(bytes), piece] { feed(path, bytes, piece); })}) {}

// Waits for the feeding to finish; if no reader opened the pipe, that takes up to about 20
// seconds.
PipeFeeder::~PipeFeeder() { thread_->thread.join(); }

}  // namespace cellview::testing
