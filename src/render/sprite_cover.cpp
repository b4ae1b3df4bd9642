// The sprites nearest first over a coverage mask.
#include "render/sprite_cover.h"

#include <array>
#include <bit>

#include "render/page_fetch.h"
#include "render/sprite_span.h"

namespace cellview {

namespace {

// One bit per screen column 0..255 for each view row -83..83.
using RowBits = std::array<uint64_t, 4>;
using Coverage = std::array<RowBits, 2 * kViewRowOffsets + 1>;

bool onePage(const SpriteList& list, uint8_t& page) {
    bool found = false;
    for (int k = 0; k < list.spriteCount; ++k) {
        const SpriteRecord& record = list.records[static_cast<size_t>(k)];
        if (sprite::depthKey(record) <= 0) continue;
        if (found && record.page != page) return false;
        page = record.page;
        found = true;
    }
    return found;
}

// Bits first..last of word `word` of a row.
uint64_t rangeBits(int word, int32_t first, int32_t last) {
    const int lo = word * 64;
    const int hi = lo + 63;
    if (last < lo || first > hi) return 0;
    const int from = first > lo ? first - lo : 0;
    const int to = last < hi ? last - lo : 63;
    const uint64_t upper = to == 63 ? ~uint64_t{0} : (uint64_t{1} << (to + 1)) - 1;
    return upper & ~((uint64_t{1} << from) - 1);
}

void drawUncovered(RenderResources& res, const sprite::SpriteSpan& span, const sprite::SpriteColumns& columns,
                   Coverage& coverage) {
    const uint8_t* shade = &res.tables.shadeTable[static_cast<size_t>(span.shadeLevel) * 256];
    const int wFirst = span.first / 64;
    const int wLast = span.last / 64;
    // A column shows from the top row down to its last row, so walking up
    // from the bottom row each column joins the shown set at its last row
    // and stays: rows hidden behind walls are never visited. Most columns
    // show down to the bottom row; only the others are sorted by row.
    RowBits shown{};
    std::array<RowBits, 2 * kViewRowOffsets + 1> joining;
    const auto slot = [](int32_t r) { return static_cast<size_t>(r + kViewRowOffsets); };
    for (int w = wFirst; w <= wLast; ++w) shown[static_cast<size_t>(w)] = rangeBits(w, span.first, span.last);
    // Usually no wall cuts the sprite and every column shows in every row.
    const bool cut = columns.anyCut;
    if (cut) {
        for (int w = wFirst; w <= wLast; ++w)
            for (int32_t r = span.top; r <= span.bottom; ++r) joining[slot(r)][static_cast<size_t>(w)] = 0;
        for (int32_t col = span.first; col <= span.last; ++col) {
            const int16_t last = columns.lastRow[static_cast<size_t>(col)];
            if (last == span.bottom) continue;
            const uint64_t bit = uint64_t{1} << (col % 64);
            shown[static_cast<size_t>(col / 64)] &= ~bit;
            if (last >= span.top) joining[slot(last)][static_cast<size_t>(col / 64)] |= bit;
        }
    }
    for (int32_t r = span.bottom; r >= span.top; --r) {
        RowBits& covered = coverage[slot(r)];
        const uint8_t* texels =
            res.texturePage.data() + ((sprite::accumulatorAt(span, r) >> 8) & sprite::kPageMask) * kPageSide;
        uint8_t* out = &res.backBuffer.at(0, kViewCentreRow + r);
        for (int w = wFirst; w <= wLast; ++w) {
            const auto wi = static_cast<size_t>(w);
            if (cut) shown[wi] |= joining[slot(r)][wi];
            uint64_t open = shown[wi] & ~covered[wi];
            const uint64_t opened = open;
            uint64_t holes = 0;  // transparent texels: a farther sprite may show there
            // The open columns come in runs; each run is one counted loop.
            while (open != 0) {
                const int from = std::countr_zero(open);
                const int length = std::countr_one(open >> from);
                open = length + from >= 64 ? 0 : open & (~uint64_t{0} << (from + length));
                const size_t base = static_cast<size_t>(w * 64 + from);
                for (int k = 0; k < length; ++k) {
                    const uint8_t texel = texels[columns.texU[base + static_cast<size_t>(k)]];
                    if (texel == 0) holes |= uint64_t{1} << (from + k);
                    else out[base + static_cast<size_t>(k)] = shade[texel];
                }
            }
            covered[wi] |= opened & ~holes;
        }
    }
}

}  // namespace

std::optional<int16_t> drawSpritesNearestFirst(PassContext& ctx, const SpriteList& list) {
    uint8_t page = 0;
    if (!onePage(list, page)) return std::nullopt;
    fetchTexturePage(ctx, page);
    Coverage coverage{};
    // Each sprite writes and reads only its own columns, so one set serves all.
    sprite::SpriteColumns columns;
    std::optional<int16_t> picked;
    for (int k = list.spriteCount - 1; k >= 0; --k) {
        const SpriteRecord& record = list.records[static_cast<size_t>(k)];
        if (sprite::depthKey(record) <= 0) continue;
        sprite::SpriteSpan span;
        if (!sprite::measureSprite(record, span)) continue;
        sprite::measureColumns(ctx.resources, span, columns);
        // The farthest-first order reports the last sprite drawn under the
        // pointer, drawn over or not: here the first one found.
        if (!picked && sprite::picksPointer(ctx.view, ctx.resources, span, columns)) picked = record.pickId;
        drawUncovered(ctx.resources, span, columns, coverage);
    }
    return picked.value_or(0);
}

}  // namespace cellview
