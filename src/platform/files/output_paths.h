// Output paths checked before a run starts, so that a run never ends in an
// output it could not write, nor writes one file twice or over its own input.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/os_files.h"

namespace cellview {

// How a file output is written: anew beside the old file (which needs its
// folder), or added to in place.
enum class OutputWay { Replaced, Appended };

// Why `path` cannot be written as a file (an empty name, a folder, a file we
// may not write, a link that leads nowhere, a new name in no folder we may
// write in, naming that folder); empty when it can.
std::string fileOutputProblem(const std::filesystem::path& path, OutputWay way = OutputWay::Replaced);

// The same for a folder of outputs, made with every missing parent: the
// nearest part of the path that is there decides.
std::string folderOutputProblem(const std::filesystem::path& path);

// The files one run reads and writes. Two of them are the same when they are
// the same file, by whatever names or links they are reached, or when neither
// is there yet and both names lead to the same place. Devices and pipes are
// never counted: writing two streams into /dev/null is no mistake.
class FileClaims {
public:
    // `what` says what the file is to the user: "--state", "the script".
    void input(const std::filesystem::path& path, std::string what);
    void standardInput(std::string what);
    void output(const std::filesystem::path& path, std::string what);

    // "cannot write PATH (the same file as WHAT PATH)" for the first output
    // that is another output or an input; empty when there is none.
    std::string clash() const;

private:
    struct Claim {
        Claim(std::filesystem::path p, std::string w, bool o) : path(std::move(p)), what(std::move(w)), output(o) {}
        std::filesystem::path path;
        std::string what;
        bool output = false;
        bool exists = false;
        uint64_t device = 0;
        uint64_t inode = 0;
        std::filesystem::path place;  // where a missing name would be made
    };
    void add(Claim claim, const os::Entry& entry);
    std::vector<Claim> claims_;
};

}  // namespace cellview
