// Failure conditions made for real.
#include "support/posix_conditions.h"

#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cellview::testing {

namespace {

// The status a child ends with when it could not make its condition.
constexpr int kCouldNotPrepare = 125;

// Runs `prepare` then the shell command in a forked child, standard output
// and error into files; standard output stays as it is when `keepOut`.
CommandResult runPrepared(const std::string& commandLine, const std::function<bool()>& prepare, bool keepOut = false) {
    ScratchFolder scratch;
    const auto out = scratch.path() / "out";
    const auto err = scratch.path() / "err";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (outFd < 0 || errFd < 0 || (!keepOut && ::dup2(outFd, 1) < 0) || ::dup2(errFd, 2) < 0 || !prepare())
            ::_exit(kCouldNotPrepare);
        ::execl("/bin/sh", "sh", "-c", commandLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    CommandResult result;
    int raw = 0;
    if (pid > 0 && ::waitpid(pid, &raw, 0) == pid) result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readTextFile(out);
    result.err = readTextFile(err);
    return result;
}

// A pipe whose reading end is closed, its writing end at `fd`.
bool closedPipeAt(int fd) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    ::close(ends[0]);
    return ::dup2(ends[1], fd) >= 0;
}

}  // namespace

CommandResult runWithFileSizeLimit(const std::string& commandLine, uint64_t bytes) {
    return runPrepared(commandLine, [bytes] {
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });
}

CommandResult runIntoClosedPipe(const std::string& commandLine) {
    return runPrepared(commandLine, [] { return closedPipeAt(3); });
}

CommandResult runWithClosedStandardOutput(const std::string& commandLine) {
    return runPrepared(commandLine, [] { return closedPipeAt(1); }, true);
}

std::optional<CommandResult> runOnSmallDisk(const std::filesystem::path& prepared, int kib,
                                            const std::string& commandLine, const std::filesystem::path& afterwards) {
    ScratchFolder disk;
    ScratchFolder logs;
    // A private mount namespace (as a mapped root where the user is not root)
    // holds the disk; it goes when the command ends, so what it holds is
    // copied out first.
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(kib) + "k cellview-test \"$DISK\" 2>/dev/null || exit 125\n"
        "cp -a \"$PREPARED/.\" \"$DISK/\" || exit 125\n"
        "(" + commandLine + ") >\"$LOGS/out\" 2>\"$LOGS/err\"\n"
        "echo $? >\"$LOGS/status\"\n"
        "cp -a \"$DISK/.\" \"$AFTERWARDS/\"\n";
    std::filesystem::create_directories(afterwards);
    const auto scriptFile = logs.path() / "script.sh";
    std::ofstream(scriptFile) << script;
    const std::string environment = "DISK='" + disk.path().string() + "' PREPARED='" + prepared.string() +
                                    "' LOGS='" + logs.path().string() + "' AFTERWARDS='" + afterwards.string() + "' ";
    const int raw = std::system((environment + "unshare -rm sh " + scriptFile.string() + " 2>/dev/null").c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return std::nullopt;
    CommandResult result;
    result.status = std::stoi(readTextFile(logs.path() / "status"));
    result.out = readTextFile(logs.path() / "out");
    result.err = readTextFile(logs.path() / "err");
    return result;
}

}  // namespace cellview::testing
