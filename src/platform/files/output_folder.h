// A folder of files one run writes (pictures of frames, of scenes), kept or
// dropped as a whole. A file with a new name is put in place as soon as it
// is whole; one that would replace a file of an earlier run waits, whole on
// the disk under its temporary name, until keep(). A run that fails leaves
// the folder as it was: its new files removed, the earlier ones untouched,
// the folders it made gone again.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/files/safe_write.h"

namespace cellview {

class OutputFolder {
public:
    // An empty path writes nothing.
    explicit OutputFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}
    ~OutputFolder() { discard(); }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    bool writes() const { return !folder_.empty(); }
    const std::filesystem::path& path() const { return folder_; }
    // "cannot write DIR (why)" when the folder cannot be made or written;
    // empty when it can. Writes nothing.
    std::string problem() const;
    // Makes the folder with every missing parent; false with `error` as
    // above when it cannot be made.
    bool open(std::string& error);

    // Writes `name` in the folder; false once anything failed, and nothing
    // more is written then.
    bool write(const std::string& name, std::span<const uint8_t> bytes);
    // Takes a failure from outside (a picture that could not be made) as
    // this file's: "DIR/NAME: why".
    void fail(const std::string& name, const std::string& why);
    // "PATH: reason" for the first file that could not be written.
    const std::string& failure() const { return failure_; }

    // The waiting files take the old ones' places; false with failure()
    // when one cannot, or when anything failed before (nothing is kept then).
    bool keep();
    // Every file of the run gone again.
    void discard();

private:
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> madeFolders_;  // outermost first
    std::vector<std::filesystem::path> placed_;       // new names, in place
    std::vector<std::unique_ptr<ReplacingFile>> waiting_;
    std::string failure_;
};

}  // namespace cellview
