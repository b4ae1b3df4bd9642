// Builders of the shade, ramp offset and relief light tables and the relief map.
#include "render/lighting_tables.h"

#include "common/fixed_math.h"

namespace cellview {

namespace {

// Scales the intensity by level / divisor and keeps the ramp: with divisor 84, colour 52 (32 + 20)
// at level 42 becomes 32 + 10 = 42.
void buildShadeTable(std::array<uint8_t, kLightLevels * 256 + 1>& table, int16_t divisor) {
    for (int n = 0; n < 256; ++n) {
        const int base = (n / 32) * 32;
        const int i = n % 32;
        for (int j = 0; j < kLightLevels; ++j) {
            int k = divTrunc(i * j, divisor);
            // Levels above the divisor would otherwise brighten the colour and could push it into
            // the next ramp.
            if (k > i) k = i;
            table[static_cast<size_t>(j * 256 + n)] = static_cast<uint8_t>(base + k);
        }
    }
}

}  // namespace

void buildShadeTables(LightingTables& tables, int16_t divisor) {
    // Divisor 84 becomes 63 here, so full intensity is reached at level 63.
    buildShadeTable(tables.brightShadeTable, divTrunc16(mul16(divisor, 3), 4));
    buildShadeTable(tables.shadeTable, divisor);
}

void buildRampOffsetTable(LightingTables& tables) {
    for (int r = 0; r < 256; ++r) {
        const int base = (r / 32) * 32;
        for (int w = -32; w <= 32; ++w) {
            // Colour 40 with w = 12 would leave its ramp at 28; the clamp holds it at 32.
            tables.rampOffsetTable[static_cast<size_t>(r * kDeltaColumns + w + 32)] =
                static_cast<uint8_t>(clampTo(r - w, base, base + 31));
        }
    }
}

void buildReliefLightTable(LightingTables& tables) {
    for (int r = 0; r < 256; ++r) {
        for (int w = -32; w <= 32; ++w) {
            // Relief 0 with factor 32 gives -64; clamped to -32 it stays a valid rampOffset delta.
            tables.reliefLightTable[static_cast<size_t>(r * kDeltaColumns + w + 32)] =
                static_cast<int8_t>(clampTo(divTrunc((r - 128) * w, 64), -32, 32));
        }
    }
}

void buildReliefMap(TexturePage& page, TexturePage& reliefMap) {
    for (int y = 0; y < kPageSide; ++y) {
        for (int x = 0; x < kPageSide; ++x) {
            auto texel = [&](int dx) { return static_cast<int>(page.at((x + dx) & (kPageSide - 1), y)); };
            // The weights cancel out, so an even stretch gives 128, which reliefLight turns into
            // no change.
            const int s = texel(-2) + 2 * texel(-1) - 2 * texel(1) - texel(2);
            // Values beyond 0..255 wrap on purpose: the map keeps the low 8 bits.
            reliefMap.at(x, y) = static_cast<uint8_t>(divTrunc(s, 3) + 128);
        }
    }
    // Copied only after the loops, because the filter reads unfiltered neighbours.
    page = reliefMap;
}

}  // namespace cellview
