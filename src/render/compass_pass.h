// The compass: a rotated, half-height window onto the dial picture of page 4,
// painted into the panel below the view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/render_context.h"

namespace cellview {

// sinA, cosA: Round(sin/cos(compassAngle) * 65536).
void drawCompass(PassContext& ctx, int32_t sinA, int32_t cosA);

}  // namespace cellview
