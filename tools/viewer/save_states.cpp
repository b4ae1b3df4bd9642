// Saving and loading states in the viewer.
#include "save_states.h"

#include <cstdio>

#include "host/common/playback_keys.h"
#include "host/common/state_files.h"

namespace cellview {

// Turns key presses into saves and loads done between frames. keyPressed() only sets flags; the
// run loop calls actOn() after a frame to carry them out. The namer is built on the same folder
// that load() searches, so a state saved here can be found by a later load.
SaveStates::SaveStates(std::filesystem::path folder, bool recording)
    : folder_(folder), namer_(stateFileNamer(folder)), recording_(recording) {}

void SaveStates::keyPressed(uint16_t usage) {
    if (usage == kUsageF5) saveAsked_ = true;
    if (usage == kUsageF9) loadAsked_ = true;
}

void SaveStates::actOn(Engine& engine) {
    // The save goes first: with F5 and F9 both noted, the load searches the folder after the new
    // file is written.
    if (saveAsked_) save(engine);
    if (loadAsked_) load(engine);
    // Cleared whatever the outcome, so a refused load is not tried again each frame, and two F5
    // presses in one frame make one save.
    saveAsked_ = loadAsked_ = false;
}

void SaveStates::save(Engine& engine) {
    const std::vector<uint8_t> snapshot = engine.saveSnapshot();
    if (snapshot.empty()) return;
    std::string error;
    if (const auto path = writeStateFile(namer_, snapshot, error))
        std::fprintf(stderr, "cellview: state saved to %s\n", path->string().c_str());
    else
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
}

bool SaveStates::mayLoad() const {
    if (!recording_) return true;
    std::fprintf(stderr, "cellview: no state is loaded while recording (the recording would not replay); "
                         "start a new recording from a state with --load-state\n");
    return false;
}

bool SaveStates::load(Engine& engine) {
    // Checked here and not in actOn(), because taking over from a watched recording calls load()
    // directly.
    if (!mayLoad()) return false;
    const auto newest = newestStateFile(folder_);
    if (!newest) {
        std::fprintf(stderr, "cellview: no saved state (%s*%s) in %s\n", kStateFileStem, kStateFileExtension,
                     folder_.string().c_str());
        return false;
    }
    std::string error;
    const auto state = readStateFile(*newest, error);
    if (!state) {
        std::fprintf(stderr, "cellview: %s\n", error.c_str());
        return false;
    }
    if (const auto status = engine.restoreSnapshot(state->bytes); status != SnapshotStatus::Restored) {
        std::fprintf(stderr, "cellview: %s\n", stateRefusal(state->path, status).c_str());
        return false;
    }
    std::fprintf(stderr, "cellview: state loaded from %s\n", newest->string().c_str());
    return true;
}

}  // namespace cellview
