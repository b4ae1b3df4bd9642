// Saving the window's changes.
#include "settings_keeper.h"

#include <cstdio>

#include "viewer_settings.h"

namespace cellview {

// Saves the window's place once it has changed and then held still for kSettleMs, or at finish
// when a change still waits. latest_ follows the window and saved_ is the place first seen or last
// written; a move back to saved_ cancels the save.
void SettingsKeeper::frameShown(const WindowPlace& place, uint32_t nowMs) {
    if (path_.empty() || failed_) return;
    if (!seen_) {
        seen_ = true;
        saved_ = latest_ = place;
        return;
    }
    if (!(place == latest_)) {
        latest_ = place;
        changedAtMs_ = nowMs;
        pending_ = !(place == saved_);
    }
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps past
    // zero.
    if (pending_ && nowMs - changedAtMs_ >= kSettleMs) save();
}

void SettingsKeeper::finish() {
    if (pending_ && !failed_) save();
}

void SettingsKeeper::save() {
    pending_ = false;
    storeWindowPlace(latest_, text_);
    std::string error;
    if (writeSettingsFile(path_, text_.text(), error)) {
        saved_ = latest_;
        return;
    }
    std::fprintf(stderr, "cellview: %s; the window's changes are not kept\n", error.c_str());
    failed_ = true;
}

}  // namespace cellview
