// The compass overlay (to be written).
#include "render/compass_pass.h"

namespace cellview {

void drawCompass(PassContext&, int32_t, int32_t) {}

}  // namespace cellview
