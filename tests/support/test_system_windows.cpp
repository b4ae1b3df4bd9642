// The suites' system facilities on Windows. Commands are written for a POSIX
// shell; the few forms the suites use (a program with words, input from
// `echo '…' |`, `printf '…' |`, `<FILE` or `</dev/null`) are run here
// directly, with no shell between.
#include "support/test_system.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <windows.h>

#include "support/test_support.h"

namespace cellview::testing {

namespace {

// Runs the suites' shell-style commands through CreateProcess and gives Windows answers to the
// other system requests. A command line is split into words, its pipe or input redirection is
// turned into a file for standard input, and the remaining words are quoted again for the new
// process. Output goes to scratch files, which are read back with Windows line ends removed. An
// unreadable file is one held open without sharing. Facilities that Windows lacks report a reason,
// which the tests skip with.
struct ShellLine {
    std::vector<std::string> words;  // the program and its arguments
    // Text for standard input. If neither this nor inputFile is set, the program reads an empty
    // file.
    std::optional<std::string> input;
    std::optional<std::string> inputFile;
    // Not empty when the line cannot be run here; runCommand then starts nothing.
    std::string error;
};

// Words as a POSIX shell splits them, quotes removed. Backslashes are kept:
// they separate the folders of Windows paths.
std::vector<std::string> splitWords(const std::string& text, std::string& error) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quoted text is taken as it stands and joined to what touches it: a'b c'd becomes the
        // single word ab cd.
        if (c == '\'' || c == '"') {
            const size_t end = text.find(c, i + 1);
            if (end == std::string::npos) {
                error = "unclosed quote";
                return {};
            }
            word += text.substr(i + 1, end - i - 1);
            // Set even when nothing stood between the quotes, so that '' counts as an empty
            // argument.
            inWord = true;
            i = end;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '<' || c == '|') {
            // These end a word without needing a space: prog<in gives prog, < and in.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            words.emplace_back(1, c);
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// printf's own escapes in its format, as far as the suites use them.
std::string printfText(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\\' && i + 1 < format.size()) {
            const char e = format[++i];
            out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
            out += format[i];
        }
    }
    return out;
}

// The part before the first bar becomes input text and is cut off, then redirections are picked
// out of the rest. `echo 'a b' | prog x` gives the input "a b" with a line end, and the words prog
// and x.
ShellLine parseShellLine(const std::string& text) {
    ShellLine line;
    std::vector<std::string> words = splitWords(text, line.error);
    const auto bar = std::find(words.begin(), words.end(), "|");
    if (bar != words.end()) {
        const std::vector<std::string> feeder(words.begin(), bar);
        // The feeder must be exactly two words, so its text has to be quoted if it contains
        // spaces. echo adds a line end, printf does not.
        if (feeder.size() == 2 && feeder[0] == "echo") line.input = feeder[1] + "\n";
        else if (feeder.size() == 2 && feeder[0] == "printf") line.input = printfText(feeder[1]);
        else line.error = "only echo or printf may feed a pipe";
        words.erase(words.begin(), bar + 1);
    }
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "<" && i + 1 < words.size()) line.inputFile = words[++i];
        else if (words[i] == "<" || words[i] == "|") line.error = "a lone " + words[i];
        else line.words.push_back(words[i]);
    }
    // NUL is the Windows device that reads as empty.
    if (line.inputFile == "/dev/null") line.inputFile = "NUL";
    // An unclosed quote also leaves no words, so an error already set must not be replaced.
    if (line.words.empty() && line.error.empty()) line.error = "no program";
    return line;
}

// One argument as CreateProcess's command-line parser reads it back.
std::wstring quoted(const std::string& word) {
    const std::wstring w = std::filesystem::path(word).wstring();
    // An empty argument needs quotes too, or it would vanish from the command line.
    if (!w.empty() && w.find_first_of(L" \t\"") == std::wstring::npos) return w;
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (const wchar_t c : w) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote: there n of them become 2n + 1, the last one
        // escaping the quote. Before other characters they stay as they are.
        out.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(2 * slashes, L'\\');
    return out + L"\"";
}

// Works in place, as `kept` does not get ahead of `i`. Only a \r directly before \n is dropped; a
// lone one stays.
std::string withoutCarriageReturns(std::string text) {
    size_t kept = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[kept++] = text[i];
    text.resize(kept);
    return text;
}

HANDLE inheritable(const std::filesystem::path& path, bool write) {
    // The TRUE marks the handle as inheritable, without which the child process could not use it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CommandResult runCommand(const std::string& commandLine) {
    CommandResult result;
    const ShellLine line = parseShellLine(commandLine);
    if (!line.error.empty()) {
        result.err = "test command not run (" + line.error + "): " + commandLine;
        return result;
    }
    ScratchFolder scratch;
    std::filesystem::path inputPath = scratch.path() / "in";
    // An input file is made even when the command names no input, so the program meets the end of
    // input at once instead of waiting on the test's own console. The temporary stream closes at
    // the end of its statement, before the file is opened for reading.
    if (line.inputFile) inputPath = *line.inputFile;
    else std::ofstream(inputPath, std::ios::binary) << line.input.value_or("");

    // Slashes become backslashes in the program's path only; arguments are passed on as written.
    std::wstring command = quoted(std::filesystem::path(line.words[0]).make_preferred().string());
    for (size_t i = 1; i < line.words.size(); ++i) command += L" " + quoted(line.words[i]);

    STARTUPINFOW start{};
    start.cb = sizeof start;
    // Without this flag the three handles below would be ignored.
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = inheritable(inputPath, false);
    start.hStdOutput = inheritable(scratch.path() / "out", true);
    start.hStdError = inheritable(scratch.path() / "err", true);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer. With no
    // separate program name it takes the first word, which is why that word is quoted as well.
    // TRUE lets the child inherit the handles.
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                        &process);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        if (GetExitCodeProcess(process.hProcess, &status)) result.status = static_cast<int>(status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Closed whether or not the program started, and before the scratch folder is cleared: Windows
    // does not delete a file held open without delete sharing.
    for (HANDLE h : {start.hStdInput, start.hStdOutput, start.hStdError})
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!started) {
        result.err = "cannot start " + line.words[0];
        return result;
    }
    // Text output ends its lines the Windows way; the suites compare the text.
    result.out = withoutCarriageReturns(readTextFile(scratch.path() / "out"));
    result.err = withoutCarriageReturns(readTextFile(scratch.path() / "err"));
    return result;
}

// No right here lets a process read past a file held open with nothing shared,
// so there is nothing to give up.
std::optional<int> runUnprivileged(const std::function<int()>& body) { return body(); }
std::optional<CommandResult> runCommandUnprivileged(const std::string& commandLine) { return runCommand(commandLine); }

Unreadable::Unreadable(const std::filesystem::path& path) : path_(path) {
    if (std::filesystem::is_directory(path)) {
        missing_ = "a folder held open on Windows still lets its files be read";
        return;
    }
    // The share mode 0 makes other attempts to open the file fail until this handle is closed.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) missing_ = "cannot hold " + path.string() + " open";
    else handle_ = reinterpret_cast<intptr_t>(h);
}

Unreadable::~Unreadable() {
    // -1 means that nothing is held, because the path was a folder or could not be opened.
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// Gives the reason every time, so tests that need this condition skip on Windows.
NoFileHandlesLeft::NoFileHandlesLeft() : missing_("Windows sets no limit on the files a process opens") {}
NoFileHandlesLeft::~NoFileHandlesLeft() = default;

Missing makeNamedPipe(const std::filesystem::path&) {
    return "Windows keeps named pipes apart from the file system, so no data file can be one";
}

// Empty, but it has to be defined: the unique_ptr in PipeFeeder can only destroy a complete type.
// The constructor starts no thread and ignores its arguments.
struct PipeFeeder::Thread {};
PipeFeeder::PipeFeeder(const std::filesystem::path&, std::vector<uint8_t>, size_t) {}
PipeFeeder::~PipeFeeder() = default;

}  // namespace cellview::testing
