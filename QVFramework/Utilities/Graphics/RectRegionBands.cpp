#include "RectRegionBands.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

namespace QV {
namespace {

// Sorted by counting, not comparing: a comparison sort of shuffled rects
// mispredicts a branch at nearly every step, and so does a search for each
// rect's place by left in the sweep, above all in a new process. The key is
// the top, then the left, each taken from its least value, so it has only
// as many bits as the spans need; they are spread evenly over the passes,
// which keeps the tables to count in small.
void SortByTopThenLeft(std::vector<RegionRect>& rects, std::vector<RegionRect>& scratch)
{
    int32_t minTop = rects.front().top, maxTop = minTop, minLeft = rects.front().left, maxLeft = minLeft;
    for (const RegionRect& r : rects) {
        minTop = std::min(minTop, r.top);
        maxTop = std::max(maxTop, r.top);
        minLeft = std::min(minLeft, r.left);
        maxLeft = std::max(maxLeft, r.left);
    }
    const int leftBits = std::bit_width(uint32_t(maxLeft) - uint32_t(minLeft));
    const int bits = std::bit_width(uint32_t(maxTop) - uint32_t(minTop)) + leftBits;
    if (bits == 0) return;
    const int passes = (bits + 7) / 8;
    const int width = (bits + passes - 1) / passes;
    const uint32_t digitMask = (1u << width) - 1;
    const auto keyOf = [topBase = uint32_t(minTop), leftBase = uint32_t(minLeft), leftBits](const RegionRect& r) {
        return (uint64_t(uint32_t(r.top) - topBase) << leftBits) | (uint32_t(r.left) - leftBase);
    };

    uint32_t counts[8][256];
    for (int d = 0; d < passes; ++d) std::fill_n(counts[d], digitMask + 1, 0u);
    for (const RegionRect& r : rects) {
        const uint64_t key = keyOf(r);
        for (int d = 0; d < passes; ++d) ++counts[d][(key >> (d * width)) & digitMask];
    }
    scratch.resize(rects.size());
    for (int d = 0; d < passes; ++d) {
        uint32_t* at = counts[d];
        uint32_t sum = 0;
        for (uint32_t v = 0; v <= digitMask; ++v) sum += std::exchange(at[v], sum);
        for (const RegionRect& r : rects) scratch[at[(keyOf(r) >> (d * width)) & digitMask]++] = r;
        rects.swap(scratch);
    }
}

struct Active {
    int32_t left, right, bottom;
};

}  // namespace

// One sweep down the edges. At each edge the rects that end leave the list
// of those crossing the band below, kept in order of left, and the rects
// that start there join it; its runs are then matched with the runs of the
// band above, by left, in one walk over both. A run found again goes on; a
// new one takes the next place in the result, so the result comes out
// ordered by top, then left, and a run's bottom is filled in where it ends.
void ToBands(std::vector<RegionRect>& rects)
{
    std::erase_if(rects, [](const RegionRect& r) { return r.IsEmpty(); });
    if (rects.empty()) return;
    std::vector<RegionRect> out;
    SortByTopThenLeft(rects, out);
    out.clear();

    const size_t n = rects.size();
    // Those crossing the band, in order of left.
    const std::unique_ptr<Active[]> active(new Active[n]);
    // Where the band above's runs and this band's stand in the result.
    const std::unique_ptr<uint32_t[]> runs(new uint32_t[2 * n]);
    uint32_t* above = runs.get();
    uint32_t* here = above + n;
    size_t crossing = 0, aboveCount = 0, next = 0;
    int32_t y = rects.front().top;
    for (;;) {
        int64_t nextY = INT64_MAX;
        // The new ones, in order of left too, merged in from the back.
        const size_t start = next;
        while (next < n && rects[next].top == y) ++next;
        size_t had = crossing;
        crossing += next - start;
        for (size_t to = crossing, e = next; e > start;) {
            if (had > 0 && active[had - 1].left > rects[e - 1].left) {
                active[--to] = active[--had];
            } else {
                --e;
                active[--to] = {rects[e].left, rects[e].right, rects[e].bottom};
            }
        }
        if (next < n) nextY = rects[next].top;

        // Those that end leave; the rest make this band's runs, each matched
        // with the run of the band above that has its left, if any.
        size_t kept = 0, hereCount = 0, b = 0;
        for (size_t a = 0; a < crossing;) {
            Active item = active[a++];
            if (item.bottom <= y) continue;
            active[kept++] = item;
            nextY = std::min<int64_t>(nextY, item.bottom);
            const int32_t left = item.left;
            int32_t right = item.right;
            for (; a < crossing; ++a) {
                item = active[a];
                if (item.bottom <= y) continue;
                if (item.left > right) break;
                active[kept++] = item;
                nextY = std::min<int64_t>(nextY, item.bottom);
                right = std::max(right, item.right);
            }
            while (b < aboveCount && out[above[b]].left < left) out[above[b++]].bottom = y;
            if (b < aboveCount && out[above[b]].left == left && out[above[b]].right == right) {
                here[hereCount++] = above[b++];
            } else {
                here[hereCount++] = uint32_t(out.size());
                out.push_back({left, y, right, y});
            }
        }
        crossing = kept;
        while (b < aboveCount) out[above[b++]].bottom = y;
        std::swap(above, here);
        aboveCount = hereCount;
        if (nextY == INT64_MAX) break;
        y = int32_t(nextY);
    }
    rects.swap(out);
}

}  // namespace QV
