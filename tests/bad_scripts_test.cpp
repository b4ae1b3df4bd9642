// cellview-replay given scripts it cannot run: one line on standard error
// naming the bad line, status 64, nothing run and nothing written; and the
// scripts other editors write, which run as their plain form does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace cellview {
namespace {

using testing::readTextFile;
using testing::runCommand;
using testing::ScratchFolder;

using testing::kUsageError;

// Goes by the string's length, so NUL bytes are kept.
std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Runs `script` (a path) with every output pointed into `out`.
testing::CommandResult replayWithOutputs(const ScratchFolder& out, const std::string& script) {
    return runCommand(std::string(CELLVIEW_REPLAY_TOOL) + " --data " + testing::defaultDataFolder().string() +
                      " --state " + (out.path() / "state.jsonl").string() + " --frames " +
                      (out.path() / "frames.raw").string() + " --png " + (out.path() / "png").string() + " " + script);
}

// The names in `folder`, sorted.
std::vector<std::string> entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to compare with a written
    // list. Folders are named but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

struct BadScript {
    const char* name;
    // A std::string, because one of the scripts holds a NUL byte.
    std::string text;
    int line;
};

// googletest prints a parameter through this function. Without it, a failure would show the raw
// bytes of the struct.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

class BadScripts : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScripts, NameTheLineAndRunNothing) {
    ScratchFolder out;
    // The script lies in the folder the outputs would go to, so the check at the end expects its
    // name and no other.
    out.write("script.txt", bytesOf(GetParam().text));
    const std::string script = (out.path() / "script.txt").string();
    const auto result = replayWithOutputs(out, script);
    EXPECT_EQ(result.status, kUsageError);
    EXPECT_EQ(result.out, "");
    const std::string start = "cellview-replay: " + script + " line " + std::to_string(GetParam().line) + ": ";
    // rfind from position 0 tests only the start of the text. The reason after the line number is
    // left open.
    EXPECT_EQ(result.err.rfind(start, 0), 0u) << result.err;
    // The first line end must also be the last character, which makes the message one line. Empty
    // text would pass here, as both sides wrap to npos, but it fails the check above.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{"script.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BadScripts,
    ::testing::Values(BadScript{"NulByte", std::string("20 0 0 0\n\0\n", 11), 2},
                      BadScript{"BinaryGarbage", "\x7f" "ELF\x02\x01\x01\xff\xfe\n", 1},
                      BadScript{"NumberPastSixtyFourBits", "20 0 0 0\n20 99999999999999999999999 0 0\n", 2},
                      BadScript{"CrlfBadSecondLine", "20 0 0 0\r\n20 0 0\r\n", 2},
                      BadScript{"LongLine", std::string(1 << 20, '7') + " 0 0 0\n", 1}),
    [](const ::testing::TestParamInfo<BadScript>& row) { return std::string(row.param.name); });

TEST(BadScriptFiles, AFolderOrABinaryFileIsABadScript) {
    ScratchFolder out;
    std::filesystem::create_directory(out.path() / "folder");
    const auto folder = replayWithOutputs(out, (out.path() / "folder").string());
    EXPECT_EQ(folder.status, kUsageError);
    EXPECT_EQ(folder.err,
              "cellview-replay: cannot read script " + (out.path() / "folder").string() + " (is a folder, not a file)\n");
    // The shell can open a folder for reading, so the failure comes only when the program reads
    // it. That is why the reason differs from the one above.
    const auto standardInput = replayWithOutputs(out, "- <" + (out.path() / "folder").string());
    EXPECT_EQ(standardInput.status, kUsageError);
    EXPECT_EQ(standardInput.err, "cellview-replay: cannot read script <stdin> (Is a directory)\n");
    const std::string pages = (testing::defaultDataFolder() / "block.gfx").string();
    const auto binary = replayWithOutputs(out, pages);
    EXPECT_EQ(binary.status, kUsageError);
    EXPECT_EQ(binary.err.rfind("cellview-replay: " + pages + " line 1: ", 0), 0u) << binary.err;
    EXPECT_EQ(entries(out.path()), std::vector<std::string>{"folder"});
}

// CRLF line ends and no line end after the last line are how other systems'
// editors leave a script; they run exactly as the plain script does.
TEST(ScriptsFromOtherEditors, RunAsTheirPlainForm) {
    const std::string plain = "# walk\n@3 20 0 0 0 17\n@2 20 9 -4 1 16\n";
    std::string crlf;
    // Each line end becomes two characters, which is why the last text below drops two where the
    // plain one drops one.
    for (char c : plain) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ScratchFolder out;
    std::string expected;
    for (const std::string& text : {plain, crlf, plain.substr(0, plain.size() - 1), crlf.substr(0, crlf.size() - 2)}) {
        out.write("script.txt", bytesOf(text));
        const auto result = replayWithOutputs(out, (out.path() / "script.txt").string());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string state = readTextFile(out.path() / "state.jsonl");
        // Three frames and two make five lines, and the "#" line adds none. Every turn writes to
        // the same state file, so a run that appended would show ten.
        EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 5);
        // The plain script runs first and sets what the other three must match.
        if (expected.empty()) expected = state;
        EXPECT_EQ(state, expected);
    }
}

TEST(ScriptsFromOtherEditors, AnEmptyFileRunsOneFrame) {
    ScratchFolder out;
    out.write("script.txt", {});
    const auto result = replayWithOutputs(out, (out.path() / "script.txt").string());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string state = readTextFile(out.path() / "state.jsonl");
    EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 1);
    EXPECT_EQ(std::filesystem::file_size(out.path() / "frames.raw"), 64000u);
}

// A script far longer than any recording (sparse, so it costs no disk) or an
// endless one, from a file or standard input, is read no further than the
// limit.
TEST(BadScriptFiles, AHugeOrEndlessScriptIsRefusedAtTheLimit) {
    ScratchFolder out;
    std::filesystem::create_symlink("/dev/zero", out.path() / "endless");
    // The temporary stream closes at the end of this statement, so the byte is in the file before
    // it is resized.
    std::ofstream(out.path() / "sparse").put('1');
    // 6 GiB is 48 times the 128 MiB limit. The shift is done in uintmax_t because the result
    // doesn't fit a 32-bit int.
    std::filesystem::resize_file(out.path() / "sparse", uintmax_t{6} << 30);
    const std::string endless = (out.path() / "endless").string();
    const std::string sparse = (out.path() / "sparse").string();
    // The script argument, then the name the message gives it. Standard input is shown as <stdin>,
    // whatever file is behind it.
    const std::pair<std::string, std::string> cases[] = {
        {endless, endless}, {sparse, sparse}, {"- <" + endless, "<stdin>"}};
    for (const auto& [script, shown] : cases) {
        SCOPED_TRACE(script);
        const auto result = replayWithOutputs(out, script);
        EXPECT_EQ(result.status, kUsageError);
        EXPECT_EQ(result.err, "cellview-replay: cannot read script " + shown + " (longer than 128 MiB)\n");
        // The extra parentheses keep the macro from taking the comma in the braces as the start of
        // another argument.
        EXPECT_EQ(entries(out.path()), (std::vector<std::string>{"endless", "sparse"}));
    }
}

}  // namespace
}  // namespace cellview
