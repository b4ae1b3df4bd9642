// The quoted figures: ns per rendered view pixel, median of the per-round
// ratio over 15 alternating rounds on one core, twice.
#include "peers.h"

namespace cellview::bench {

const std::vector<PeerFigure>& peerFigures() {
    static const std::vector<PeerFigure> figures = {
        {"walk", "8-bit column/span renderer, its demo, whole frame, -O3", "1.74-1.90 x ours"},
        {"walk", "the same, its render call alone", "1.53-1.66 x ours"},
        {"walk", "textured raycaster, floor casting, 19 sprites, -O3", "1.50-1.55 x ours"},
        {"start", "8-bit column/span renderer, its demo, whole frame, -O3", "1.94-2.05 x ours"},
        {"start", "textured raycaster, floor casting, 19 sprites, -O3", "1.66-1.71 x ours"},
        {"sprites", "textured raycaster, floor casting, 19 sprites, -O3", "3.09 ns/px (ours then 2.61)"},
    };
    return figures;
}

}  // namespace cellview::bench
