// Running a pass suite on both drawing paths: each fixture is drawn once the
// plain way and once the fast way, so a difference between them shows at
// the pass and the pixel where it starts.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "render/render_context.h"

namespace cellview {

// So that a failing case names its path.
inline void PrintTo(DrawingPath path, std::ostream* out) { *out << (path == DrawingPath::Plain ? "Plain" : "Fast"); }

}  // namespace cellview

namespace cellview::testing {

inline std::string drawingPathName(const ::testing::TestParamInfo<DrawingPath>& info) {
    return info.param == DrawingPath::Plain ? "Plain" : "Fast";
}

// A fixture's suite, instantiated once per drawing path.
class BothPaths : public ::testing::TestWithParam<DrawingPath> {};

}  // namespace cellview::testing

// Instantiates the parameterised suite `suite` for both drawing paths.
#define CELLVIEW_ON_BOTH_PATHS(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(, suite, ::testing::Values(::cellview::DrawingPath::Plain,                  \
                                                        ::cellview::DrawingPath::Fast),                  \
                             ::cellview::testing::drawingPathName)
