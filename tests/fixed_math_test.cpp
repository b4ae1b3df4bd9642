// The bit-exact arithmetic helpers.
#include <gtest/gtest.h>

#include "common/fixed_math.h"

namespace cellview {
namespace {

// The low 16 bits are the fraction, so 0x00018000 is 1.5 and gives 1. -1 is a hair below zero and
// must give -1, where truncation would give 0.
TEST(FixedMath, IntegerPartIsTheFloor) {
    EXPECT_EQ(intPart(0x00018000), 1);
    EXPECT_EQ(intPart(-1), -1);
    EXPECT_EQ(intPart(-65536), -1);
    EXPECT_EQ(intPart(-65537), -2);
    EXPECT_EQ(intPart(INT32_MIN), -32768);
}

TEST(FixedMath, SixteenBitResultsWrap) {
    EXPECT_EQ(wrap16(32768), -32768);
    EXPECT_EQ(wrap16(65536 + 5), 5);
    // 3 * 21846 is 65538, which keeps only its low 16 bits and becomes 2.
    EXPECT_EQ(mul16(3, 21846), wrap16(65538));
    EXPECT_EQ(add16(32767, 1), -32768);
    EXPECT_EQ(mul32(65536, 65536), 0);
    EXPECT_EQ(add32(INT32_MAX, 1), INT32_MIN);
}

TEST(FixedMath, DivisionTruncatesTowardZero) {
    EXPECT_EQ(divTrunc(-7, 2), -3);
    EXPECT_EQ(divTrunc(7, -2), -3);
    // The true quotient, 2147483648, does not fit in 32 bits, and a plain C++ division would be
    // undefined here.
    EXPECT_EQ(divTrunc(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(divTrunc16(-32768, -1), -32768);
}

TEST(FixedMath, RoundTiesGoToEven) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {-22.6, -23}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace cellview
