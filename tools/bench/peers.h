// Other renderers' figures, as measured side by side on one machine and
// quoted in the issue that asked for this comparison (issue 21, December
// 2026): nothing of theirs is built or run here. Printed beside this
// build's own figures so that a reader sees how far the comparison holds.
#pragma once

#include <string>
#include <vector>

namespace cellview::bench {

struct PeerFigure {
    std::string scene;  // the scene of ours it was measured against
    std::string peer;
    std::string figure;
};

const std::vector<PeerFigure>& peerFigures();

}  // namespace cellview::bench
