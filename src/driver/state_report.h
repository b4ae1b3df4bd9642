// One frame's engine state as a single-line JSON object: the replay tool's
// state lines, also hashed by the regression tests and the benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cellview {

struct EngineState;

// Members in the fixed order of the replay contract; reals with 17
// significant digits so that they read back as the same double.
std::string stateLine(const EngineState& state, int64_t frame);

}  // namespace cellview
