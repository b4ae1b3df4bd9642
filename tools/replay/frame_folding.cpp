// Folding frames for an animation.
#include "frame_folding.h"

#include <algorithm>
#include <cstring>

namespace cellview {

FrameFolder::FrameFolder(uint64_t tickMs, uint64_t shortestTicks, Sink sink)
    : tickMs_(tickMs), shortestTicks_(std::max<uint64_t>(shortestTicks, 1)), sink_(std::move(sink)) {}

void FrameFolder::add(const uint8_t* pixels, uint64_t startMs) {
    const uint64_t tick = startMs / tickMs_;
    if (shown_.valid && std::memcmp(pixels, shown_.pixels.data(), shown_.pixels.size()) == 0) return;
    // Too short to be shown: the newer picture takes the older one's place.
    if (shown_.valid && tick - shown_.tick < shortestTicks_) {
        std::memcpy(shown_.pixels.data(), pixels, shown_.pixels.size());
        return;
    }
    if (shown_.valid) settleShown(tick);
    std::memcpy(shown_.pixels.data(), pixels, shown_.pixels.size());
    shown_.tick = tick;
    shown_.valid = true;
}

void FrameFolder::settleShown(uint64_t endTick) {
    const uint64_t ticks = endTick - shown_.tick;
    // A picture that took its predecessor's place may repeat the one before.
    if (held_.valid && held_.pixels == shown_.pixels) {
        held_.ticks += ticks;
        return;
    }
    if (held_.valid) pass(held_);
    held_.pixels = shown_.pixels;
    held_.tick = shown_.tick;
    held_.ticks = ticks;
    held_.valid = true;
}

void FrameFolder::pass(const Slot& slot) {
    if (failed_) return;
    ++shownCount_;
    if (!sink_(slot.pixels, slot.tick, slot.ticks)) failed_ = true;
}

bool FrameFolder::finish(uint64_t endMs) {
    if (shown_.valid) {
        const uint64_t endTick = endMs / tickMs_;
        // The last picture needs the shortest time too: it starts earlier
        // when the one before can spare the time, or takes that one's place.
        const uint64_t lacking = shortestTicks_ - std::min(endTick - shown_.tick, shortestTicks_);
        if (lacking > 0 && held_.valid && held_.ticks >= shortestTicks_ + lacking) {
            held_.ticks -= lacking;
            shown_.tick -= lacking;
        } else if (lacking > 0 && held_.valid) {
            shown_.tick = held_.tick;
            held_.valid = false;
        }
        settleShown(std::max(endTick, shown_.tick + shortestTicks_));
        shown_.valid = false;
    }
    if (held_.valid) pass(held_);
    held_.valid = false;
    return !failed_;
}

}  // namespace cellview
