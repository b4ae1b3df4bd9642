// Output files named on a command line: checked before a run and made only
// once it has started, so that a run that cannot start leaves nothing behind.
#pragma once

#include <filesystem>
#include <string>

namespace cellview {

// Why `path` could not be written as a file (an existing file we may not
// write, or a new name in no folder we may write in), naming the folder
// when that is where it fails; empty when it can.
std::string outputFileProblem(const std::filesystem::path& path);

// The same for a folder of outputs, made with every missing parent.
std::string outputFolderProblem(const std::filesystem::path& path);

}  // namespace cellview
