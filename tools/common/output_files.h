// The frames and state files a run writes: checked before the run and made
// only once it has started, so that a run that cannot start leaves nothing
// behind; kept only when the whole run could be written.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files/output_paths.h"
#include "platform/files/safe_write.h"

namespace cellview {

// The three data files in `folder`, as inputs of the run.
void claimDataFiles(FileClaims& claims, const std::filesystem::path& folder);

// The raw frames (appended) and the state lines (written anew); an empty
// path writes nothing.
class FrameAndStateFiles {
public:
    FrameAndStateFiles(std::string framesPath, std::string statePath);

    // "cannot write PATH (why)" for the first that could not be written;
    // empty when both can. Writes nothing.
    std::string problem() const;
    // Adds both to the files of the run, to be told apart from the others.
    void claim(FileClaims& claims) const;
    // Makes both; false with `error` as above when one cannot be made.
    bool open(std::string& error);

    void writeFrame(const uint8_t* bytes, size_t size);
    bool writesState() const { return !statePath_.empty(); }
    void writeStateLine(const std::string& line);

    // "PATH: reason" for the first write that failed; empty while all went
    // well. Nothing more is written after it.
    std::string failure() const;
    // Keeps what was written: the frames stay added, the new state file takes
    // the old one's place. False, with failure(), when anything could not be
    // written; both are then as they were before the run.
    bool close();
    // close() in two steps, for a run with other outputs that change with
    // these: everything written and on the disk, then kept. After a failed
    // first step, undo().
    bool finishWriting();
    void keep();
    // Takes everything back: the frames file as long as it was, the old state
    // file as it was.
    void undo();

private:
    std::string framesPath_;
    std::string statePath_;
    AppendingFile frames_;
    ReplacingFile state_;
    bool opened_ = false;
};

}  // namespace cellview
