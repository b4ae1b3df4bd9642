// The order in which the frame and the simulation step visit the cells
// around the player: outwards along x, each column outwards along y.
#pragma once

namespace cellview {

// Visits the offsets (dx, dy), |dx|, |dy| <= reach, once each in the order
// (0,0), (0,1), (0,-1), ..., (1,0), (-1,0), (1,1), (-1,1), (1,-1), (-1,-1), ...
// The wall pass's door picks and the doors' animation depend on this order.
template <typename Visit>
void forEachOffsetAround(int reach, Visit visit) {
    for (int dx = 0; dx <= reach; ++dx) {
        for (int dy = 0; dy <= reach; ++dy) {
            visit(dx, dy);
            if (dx > 0) visit(-dx, dy);
            if (dy > 0) visit(dx, -dy);
            if (dx > 0 && dy > 0) visit(-dx, -dy);
        }
    }
}

}  // namespace cellview
