// generate, export and import: checks first, then the work, then the set.
#include "write_commands.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "assets/asset_files.h"
#include "common/exit_statuses.h"
#include "data_folder.h"
#include "export.h"
#include "import.h"
#include "platform/files/output_folder.h"
#include "platform/files/output_paths.h"
#include "platform/files/safe_write.h"

namespace cellview {

namespace {

namespace fs = std::filesystem;

// Runs the three commands that write files, in one order: test the folder and the names to be
// written, prepare the contents in memory, then make the folder and replace the files. generate
// and import end in the same data file writer, while export hands over encoded pictures; both ways
// go through one routine that keeps a newly made folder only after the write succeeded. A step
// that fails prints its reason and returns a status, which the command passes on.
int fail(const std::string& error, int status) {
    std::fprintf(stderr, "cellview-assets: %s\n", error.c_str());
    return status;
}

// Must name whatever writeDataFiles writes, since a file left out here would be replaced without
// being tested.
std::vector<std::string> dataFileNames() { return {kTexturePagesFile, kPaletteFile, kBackgroundFile}; }

// "cannot write PATH (why)" when the folder, or any of the named files in it,
// cannot be written, or when one of them is one of `inputs`.
std::string outputSetProblem(const fs::path& folder, const std::vector<std::string>& names,
                             const std::vector<fs::path>& inputs) {
    // Comes first because the loop below passes over names not there yet, relying on this test of
    // the folder.
    if (const std::string why = folderOutputProblem(folder); !why.empty())
        return "cannot write " + folder.string() + " (" + why + ")";
    FileClaims claims;
    for (const fs::path& input : inputs) claims.input(input, "the input");
    for (const std::string& name : names) {
        const fs::path path = folder / name;
        // A name not there yet is made in the folder, checked above.
        if (os::lookAt(path).kind == os::EntryKind::Missing) continue;
        if (const std::string why = fileOutputProblem(path); !why.empty())
            return "cannot write " + path.string() + " (" + why + ")";
        // Reached just for entries that exist, so a file still to be made is not compared with the
        // inputs.
        claims.output(path, "the output");
    }
    return claims.clash();
}

// Writes a set of files into `folder`, made with every missing parent; a
// failure leaves no folder it made behind.
int writeSetInto(const fs::path& folder, const std::function<bool(std::string&)>& write) {
    OutputFolder made(folder);
    std::string error;
    // The order matters: open() makes the folder, write() fills it, and keep() makes it stay.
    // Returning before keep() is what has new folders taken away again.
    if (!made.open(error) || !write(error)) return fail(error, kWriteFailed);
    made.keep();
    return 0;
}

int writeData(const DataFiles& files, const fs::path& dir) {
    return writeSetInto(dir, [&](std::string& error) { return writeDataFiles(files, dir, error); });
}

void printDifferences(const std::vector<ColourDifference>& differences) {
    if (differences.empty()) return;
    std::printf("colour difference from what the engine shows (OKLab delta E x 100), mean and 95th percentile:\n");
    for (const ColourDifference& d : differences) {
        // A name such as "background.png (default data)" takes 29 characters, so it fits the 30 of
        // the column and the figures stay aligned.
        const std::string name = d.name + (d.fromDefaults ? " (default data)" : "");
        // With no pixels counted there is no mean or percentile to print.
        if (d.pixels == 0)
            std::printf("  %-30s nothing shown\n", name.c_str());
        else
            std::printf("  %-30s %6.2f %6.2f\n", name.c_str(), d.mean, d.high);
    }
}

}  // namespace

int generateCommand(const std::string& dir) {
    // generate reads no files, so the list of inputs is empty.
    if (const std::string problem = outputSetProblem(dir, dataFileNames(), {}); !problem.empty())
        return fail(problem, kUsageError);
    return writeData(generateDefaultData(), dir);
}

int exportCommand(const std::string& dir, const std::string& out) {
    // The data files are passed as inputs so that an export cannot replace what it is about to
    // read.
    if (const std::string problem = outputSetProblem(out, exportedNames(), dataFilePaths(dir)); !problem.empty())
        return fail(problem, kUsageError);
    DataFiles files;
    std::vector<NamedBytes> pictures;
    std::string error;
    // Encoding runs only if reading succeeded, and `error` then belongs to the step that failed.
    // All pictures are encoded before the output folder is touched.
    if (!readDataFiles(dir, files, error) || !encodePictures(files, pictures, error)) return fail(error, kBadInput);
    std::vector<FileContents> contents;
    for (const auto& [name, bytes] : pictures) contents.push_back({fs::path(out) / name, bytes});
    return writeSetInto(out, [&](std::string& failure) { return replaceFiles(contents, failure); });
}

int importCommand(const std::string& in, const std::string& dir, const ImportOptions& options) {
    std::vector<fs::path> pictures;
    // Each name is listed whether or not its picture is there.
    for (const std::string& name : exportedNames()) pictures.push_back(fs::path(in) / name);
    if (const std::string problem = outputSetProblem(dir, dataFileNames(), pictures); !problem.empty())
        return fail(problem, kUsageError);
    ImportReport report;
    DataFiles files;
    std::string error;
    if (!importPictures(in, options, files, report, error)) return fail(error, kBadInput);
    // The report is printed after the write, so a failed write does not leave notes about an
    // import that changed nothing.
    if (const int status = writeData(files, dir); status != 0) return status;
    for (const std::string& note : report.notes) std::printf("%s\n", note.c_str());
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    printDifferences(report.differences);
    return 0;
}

}  // namespace cellview
