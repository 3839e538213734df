#include "RectRegionIndex.h"

#include <algorithm>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

namespace QV {
namespace {

// A level's grid may hold this many cells a group, and this many whatever the count.
constexpr int64_t kCellsPerGroup = 4;
constexpr int64_t kMinCells = 4096;
// A query reading more cells than this plus the group count walks instead.
constexpr int64_t kQueryCellsOverCount = 64;
constexpr int kMinShift = 3, kMaxShift = 30;
// Room taken when the index is built, for a region growing to about this
// many groups: grown by copies, the storage would be copied, and new pages
// touched, pass after pass. Much more room, though, and the heap hands the
// pages back to the system after each short region, to fault them in again
// for the next.
constexpr size_t kGroupsReserved = 1024;
constexpr size_t kPiecesReserved = kGroupsReserved / 4;
// Storage up to this size stays with the region when it is cleared.
constexpr size_t kKeptBytes = 256 * 1024;
constexpr RegionRect kNothing{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// The shift of the smallest power of two at least `size`.
int ShiftFor(int64_t size)
{
    return std::clamp(int(std::bit_width(uint64_t(std::max<int64_t>(size, 1) - 1))), kMinShift, kMaxShift);
}

int64_t Median(std::vector<int64_t>& values)
{
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Writes each node to its place in list order: the count of those stamped
// later. No branch on the comparisons, which a sort would mispredict, nor on
// the count: `Fours` of the stamps, held in registers, padded with 0, which
// is later than none.
template <size_t Fours>
void RankByStamp(const int32_t* stamps, RectRegionNode* const* nodes, size_t count, RectRegionNode** out)
{
#if defined(__SSE2__)
    __m128i all[Fours];
    for (size_t v = 0; v < Fours; ++v) all[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(stamps) + v);
    for (size_t i = 0; i < count; ++i) {
        const __m128i mine = _mm_set1_epi32(stamps[i]);
        __m128i later = _mm_setzero_si128();
        for (size_t v = 0; v < Fours; ++v) later = _mm_sub_epi32(later, _mm_cmpgt_epi32(all[v], mine));
        later = _mm_add_epi32(later, _mm_shuffle_epi32(later, _MM_SHUFFLE(1, 0, 3, 2)));
        later = _mm_add_epi32(later, _mm_shuffle_epi32(later, _MM_SHUFFLE(2, 3, 0, 1)));
        out[_mm_cvtsi128_si32(later)] = nodes[i];
    }
#else
    for (size_t i = 0; i < count; ++i) {
        size_t later = 0;
        for (size_t j = 0; j < 4 * Fours; ++j) later += stamps[j] > stamps[i];
        out[later] = nodes[i];
    }
#endif
}

template <typename T>
void ClearStorage(std::vector<T>& v, bool keep)
{
    if (keep) {
        v.clear();
    } else {
        std::vector<T>().swap(v);
    }
}

}  // namespace

size_t RectRegionIndex::StorageBytes() const
{
    size_t bytes = (mBlocks.capacity() + mApart.capacity()) * sizeof(Block) + mGroups.capacity() * sizeof(Group) + mPieces.capacity() * sizeof(Pieces) +
                   mSizes.capacity() * sizeof(int64_t) +
                   mTouched.capacity() * sizeof(int32_t) + mFound.capacity() * sizeof(RectRegionNode*) +
                   (mCandidates.capacity() + mFoundStamps.capacity() + mFreeLists.capacity()) * sizeof(int32_t) +
                   mSorted.capacity() * sizeof(mSorted[0]) + mCutRects.capacity() * sizeof(RegionRect) +
                   mCutGroups.capacity() * sizeof(int32_t) + mCutNodes.capacity() * sizeof(RectRegionNode*);
    for (const Level& level : mLevels) bytes += level.cells.capacity() * sizeof(Cell);
    return bytes;
}

void RectRegionIndex::Reset()
{
    const bool keep = StorageBytes() <= kKeptBytes;
    for (Level& level : mLevels) {
        ClearStorage(level.cells, keep);
        level.grid = {0, 0, -1, -1};
        level.width = 0;
        level.groups = 0;
    }
    mLevelsUsed = 0;
    ClearStorage(mSizes, keep);
    ClearStorage(mBlocks, keep);
    ClearStorage(mApart, keep);
    mApartCount = 0;
    ClearStorage(mGroups, keep);
    ClearStorage(mPieces, keep);
    mFreePieces = -1;
    ClearStorage(mCandidates, keep);
    ClearStorage(mTouched, keep);
    ClearStorage(mFound, keep);
    ClearStorage(mFoundStamps, keep);
    ClearStorage(mCutRects, keep);
    ClearStorage(mCutGroups, keep);
    ClearStorage(mCutNodes, keep);
    ClearStorage(mSorted, keep);
    mFreeLists.assign(32, -1);
    mTouchedCount = mFoundCount = 0;
    mFreeGroup = -1;
    mLive = 0;
    mBuilt = false;
    mFittedCount = mChanges = 0;
    mPlaced = mSumWidth = mSumHeight = 0;
}

void RectRegionIndex::Build(RectRegionNode* head, int32_t count)
{
    Reset();
    // Room for a region growing to many times this, taken once: grown by
    // copies, the groups would be copied pass after pass.
    mGroups.reserve(std::max<size_t>(size_t(count) * 2, kGroupsReserved));
    mBlocks.reserve(kGroupsReserved / kLanes * 3);
    for (RectRegionNode* node = head; node != nullptr; node = node->next) {
        node->group = -1;
        NewGroup(node);
    }
    mBuilt = true;
    Fit();
}

void RectRegionIndex::Refit()
{
    // Only after changes in proportion to the groups, so that fitting again
    // costs a few steps an add, spread over the adds.
    if (mChanges < mFittedCount / 2 + 32) return;
    if (mApartCount <= 8 + mPlaced / 8) {
        if (mPlaced == 0) return;
        const double width = double(mSumWidth) / double(mPlaced), height = double(mSumHeight) / double(mPlaced);
        if (width <= 2 * mFittedWidth && 2 * width >= mFittedWidth && height <= 2 * mFittedHeight &&
            2 * height >= mFittedHeight)
            return;
    }
    Fit();
}

void RectRegionIndex::Fit()
{
    ChooseCells();
    for (Level& level : mLevels) {
        level.cells.clear();
        level.grid = {0, 0, -1, -1};
        level.width = 0;
        level.groups = 0;
    }
    mLevelsUsed = 0;
    mBlocks.clear();
    mFreeLists.assign(32, -1);
    mApart.clear();
    mApartCount = 0;
    mPlaced = mSumWidth = mSumHeight = 0;
    for (int32_t g = 0; g < int32_t(mGroups.size()); ++g) {
        if (mGroups[size_t(g)].count >= 0) Place(g);
    }
    mFittedCount = mLive;
    mChanges = 0;
    mFittedWidth = mPlaced > 0 ? double(mSumWidth) / double(mPlaced) : 0;
    mFittedHeight = mPlaced > 0 ? double(mSumHeight) / double(mPlaced) : 0;
}

void RectRegionIndex::ChooseCells()
{
    // The first level's cells twice as large as the median group: a query
    // then reads a few cells, their lists four groups at a time; larger
    // cells list many groups a query cannot reach.
    mSizes.clear();
    for (const Group& g : mGroups) {
        if (g.count >= 0) mSizes.push_back(int64_t(g.area.right) - g.area.left);
    }
    int shiftX = mSizes.empty() ? kMinShift : ShiftFor(2 * Median(mSizes));
    mSizes.clear();
    for (const Group& g : mGroups) {
        if (g.count >= 0) mSizes.push_back(int64_t(g.area.bottom) - g.area.top);
    }
    int shiftY = mSizes.empty() ? kMinShift : ShiftFor(2 * Median(mSizes));

    // Coarser where the groups lie so far apart that the first level's grid
    // would hold too many cells for them.
    bool any = false;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const Group& g : mGroups) {
        if (g.count < 0) continue;
        left = any ? std::min<int64_t>(left, g.area.left) : g.area.left;
        top = any ? std::min<int64_t>(top, g.area.top) : g.area.top;
        right = any ? std::max<int64_t>(right, g.area.left) : g.area.left;
        bottom = any ? std::max<int64_t>(bottom, g.area.top) : g.area.top;
        any = true;
    }
    const int64_t most = std::max(kMinCells, kCellsPerGroup * mLive);
    while (any && shiftX < kMaxShift && shiftY < kMaxShift) {
        const int64_t across = (right >> shiftX) - (left >> shiftX) + 1, down = (bottom >> shiftY) - (top >> shiftY) + 1;
        if (across * down <= most) break;
        ++(across >= down ? shiftX : shiftY);
    }
    for (int k = 0; k < kLevels; ++k) {
        mLevels[size_t(k)].shiftX = shiftX + k;
        mLevels[size_t(k)].shiftY = shiftY + k;
    }
}

int RectRegionIndex::LevelFor(const RegionRect& area) const
{
    // A node an offset squeezed to nothing still takes a cell: the walk's
    // test finds it when a rect reaches across it.
    const int needX = int(std::bit_width(uint64_t(std::max<int64_t>(int64_t(area.right) - area.left, 1) - 1)));
    const int needY = int(std::bit_width(uint64_t(std::max<int64_t>(int64_t(area.bottom) - area.top, 1) - 1)));
    const int level = std::max({0, needX - mLevels[0].shiftX, needY - mLevels[0].shiftY});
    if (level >= kLevels || mLevels[size_t(level)].shiftX > kMaxShift || mLevels[size_t(level)].shiftY > kMaxShift)
        return kLevels;
    return level;
}

bool RectRegionIndex::Grow(Level& level, int32_t cx, int32_t cy)
{
    const bool empty = level.cells.empty();
    const CellSpan old = level.grid;
    CellSpan grid = empty ? CellSpan{cx, cy, cx, cy}
                          : CellSpan{std::min(old.left, cx), std::min(old.top, cy), std::max(old.right, cx),
                                     std::max(old.bottom, cy)};
    // Room to spare on every side that grew, so a region spreading out regrows rarely.
    const int64_t spareX = (int64_t(grid.right) - grid.left + 2) / 2, spareY = (int64_t(grid.bottom) - grid.top + 2) / 2;
    const auto widen = [](int32_t edge, int64_t by, int shift) {
        return int32_t(std::clamp<int64_t>(edge + by, INT32_MIN >> shift, INT32_MAX >> shift));
    };
    if (!empty) {
        if (grid.left < old.left) grid.left = widen(grid.left, -spareX, level.shiftX);
        if (grid.right > old.right) grid.right = widen(grid.right, spareX, level.shiftX);
        if (grid.top < old.top) grid.top = widen(grid.top, -spareY, level.shiftY);
        if (grid.bottom > old.bottom) grid.bottom = widen(grid.bottom, spareY, level.shiftY);
    }
    if (grid.Count() > std::max(kMinCells, kCellsPerGroup * (int64_t(level.groups) + 1))) return false;

    // The lists stay where they are; each cell's moves to its new place.
    std::vector<Cell> cells(size_t(grid.Count()), kEmptyCell);
    const size_t width = size_t(int64_t(grid.right) - grid.left + 1);
    for (int32_t y = old.top; y <= old.bottom && !empty; ++y) {
        for (int32_t x = old.left; x <= old.right; ++x) {
            cells[size_t(y - grid.top) * width + size_t(x - grid.left)] =
                level.cells[size_t(y - old.top) * level.width + size_t(x - old.left)];
        }
    }
    level.grid = grid;
    level.width = width;
    level.cells.swap(cells);
    mLevelsUsed = std::max(mLevelsUsed, int(&level - mLevels.data()) + 1);
    return true;
}

void RectRegionIndex::Count(const RegionRect& area, int sign)
{
    mPlaced += sign;
    mSumWidth += sign * (int64_t(area.right) - area.left);
    mSumHeight += sign * (int64_t(area.bottom) - area.top);
}

template <int N>
RectRegionIndex::Lanes<N> RectRegionIndex::NoLanes()
{
    Lanes<N> lanes;
    std::fill_n(lanes.lefts, N, INT32_MAX);
    std::fill_n(lanes.tops, N, INT32_MAX);
    std::fill_n(lanes.rights, N, INT32_MIN);
    std::fill_n(lanes.bottoms, N, INT32_MIN);
    return lanes;
}

RectRegionIndex::Block RectRegionIndex::EmptyBlock()
{
    Block block{NoLanes<kLanes>(), {}};
    std::fill_n(block.groups, kLanes, -1);
    return block;
}

template <int N>
inline void RectRegionIndex::SetLane(Lanes<N>& lanes, int i, const RegionRect& rect)
{
    lanes.lefts[i] = rect.left;
    lanes.tops[i] = rect.top;
    lanes.rights[i] = rect.right;
    lanes.bottoms[i] = rect.bottom;
}

template <int N>
inline RegionRect RectRegionIndex::Lane(const Lanes<N>& lanes, int i)
{
    return {lanes.lefts[i], lanes.tops[i], lanes.rights[i], lanes.bottoms[i]};
}

template <int N>
inline uint32_t RectRegionIndex::Hits(const Lanes<N>& lanes, const RegionRect& rect)
{
    // Four at once, without a branch on the tests, whose outcomes follow no
    // pattern.
    uint32_t hits = 0;
#if defined(__SSE2__)
    static_assert(N % 4 == 0);
    const __m128i left = _mm_set1_epi32(rect.left), top = _mm_set1_epi32(rect.top);
    const __m128i right = _mm_set1_epi32(rect.right), bottom = _mm_set1_epi32(rect.bottom);
    for (int i = 0; i < N; i += 4) {
        const auto load = [i](const int32_t* lane) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lane + i)); };
        const __m128i hit = _mm_and_si128(
            _mm_and_si128(_mm_cmplt_epi32(load(lanes.lefts), right), _mm_cmpgt_epi32(load(lanes.rights), left)),
            _mm_and_si128(_mm_cmplt_epi32(load(lanes.tops), bottom), _mm_cmpgt_epi32(load(lanes.bottoms), top)));
        hits |= uint32_t(_mm_movemask_ps(_mm_castsi128_ps(hit))) << i;
    }
#else
    for (int i = 0; i < N; ++i) {
        hits |= uint32_t((lanes.lefts[i] < rect.right) & (rect.left < lanes.rights[i]) &
                         (lanes.tops[i] < rect.bottom) & (rect.top < lanes.bottoms[i]))
                << i;
    }
#endif
    return hits;
}

int32_t RectRegionIndex::NewGroup(RectRegionNode* node)
{
    int32_t g = mFreeGroup;
    if (g >= 0) {
        mFreeGroup = mGroups[size_t(g)].where;
    } else {
        g = int32_t(mGroups.size());
        mGroups.emplace_back();
    }
    Group& group = mGroups[size_t(g)];
    group.area = node->rect;
    group.count = 1;
    group.holes = 0;
    group.pieces = -1;
    group.stamp = int32_t(node->stamp);
    group.node = node;
    node->group = g;
    ++mLive;
    return g;
}

int32_t RectRegionIndex::NewPieces()
{
    int32_t p = mFreePieces;
    if (p >= 0) {
        mFreePieces = mPieces[size_t(p)].stamps[0];
    } else {
        p = int32_t(mPieces.size());
        // Room taken once, when pieces first join a group: grown by copies
        // pass after pass, the storage would fault in fresh pages each time.
        // Regions whose rects never overlap take none.
        if (mPieces.capacity() == 0) mPieces.reserve(kPiecesReserved);
        mPieces.emplace_back();
    }
    Pieces& pieces = mPieces[size_t(p)];
    pieces.rects = NoLanes<kGroupNodes>();
    return p;
}

void RectRegionIndex::DropGroup(int32_t group)
{
    Unplace(group);
    Group& g = mGroups[size_t(group)];
    if (g.pieces >= 0) mPieces[size_t(g.pieces)].stamps[0] = std::exchange(mFreePieces, g.pieces);
    g.count = -1;
    g.where = std::exchange(mFreeGroup, group);
    --mLive;
    ++mChanges;
}

inline void RectRegionIndex::PutInList(Block* blocks, int32_t at, int32_t group, const RegionRect& area)
{
    Block& block = blocks[at / kLanes];
    SetLane(block.areas, at % kLanes, area);
    block.groups[at % kLanes] = group;
    mGroups[size_t(group)].where = at;
}

inline void RectRegionIndex::TakeFromList(Block* blocks, int32_t at, int32_t last)
{
    Block& from = blocks[last / kLanes];
    if (at != last) {
        const int32_t moved = from.groups[last % kLanes];
        PutInList(blocks, at, moved, Lane(from.areas, last % kLanes));
    }
    SetLane(from.areas, last % kLanes, kNothing);
    from.groups[last % kLanes] = -1;
}

void RectRegionIndex::Widen(Cell& cell)
{
    // A run of twice the room, one given back or a new one at the end.
    const int32_t blocks = std::max(1, 2 * cell.room / kLanes);
    const size_t size = size_t(std::countr_zero(uint32_t(blocks)));
    int32_t first = mFreeLists[size];
    if (first >= 0) {
        mFreeLists[size] = mBlocks[size_t(first)].groups[0];
    } else {
        first = int32_t(mBlocks.size());
        mBlocks.resize(mBlocks.size() + size_t(blocks));
    }
    // The list keeps its places: a full list's blocks move whole.
    const int32_t used = cell.room / kLanes;
    if (used > 0) std::copy_n(mBlocks.begin() + cell.first, used, mBlocks.begin() + first);
    std::fill_n(mBlocks.begin() + first + used, blocks - used, EmptyBlock());
    if (used > 0) {
        const size_t was = size_t(std::countr_zero(uint32_t(used)));
        mBlocks[size_t(cell.first)].groups[0] = std::exchange(mFreeLists[was], cell.first);
    }
    cell.first = first;
    cell.room = blocks * kLanes;
}

void RectRegionIndex::Place(int32_t group)
{
    Group& g = mGroups[size_t(group)];
    const int k = LevelFor(g.area);
    Level* level = k < kLevels ? &mLevels[size_t(k)] : nullptr;
    const int32_t cx = level ? g.area.left >> level->shiftX : 0, cy = level ? g.area.top >> level->shiftY : 0;
    const auto inside = [&] {
        return cx >= level->grid.left && cx <= level->grid.right && cy >= level->grid.top && cy <= level->grid.bottom;
    };
    if (level == nullptr || (!inside() && !Grow(*level, cx, cy))) {
        g.level = -1;
        if (mApartCount % kLanes == 0) mApart.push_back(EmptyBlock());
        PutInList(mApart.data(), mApartCount++, group, g.area);
        return;
    }
    g.level = int8_t(k);
    Cell& cell = CellOf(g);
    if (cell.count == cell.room) Widen(cell);
    cell.right = std::max(cell.right, g.area.right);
    cell.bottom = std::max(cell.bottom, g.area.bottom);
    PutInList(&mBlocks[size_t(cell.first)], cell.count++, group, g.area);
    ++level->groups;
    Count(g.area, 1);
}

void RectRegionIndex::Unplace(int32_t group)
{
    const Group& g = mGroups[size_t(group)];
    if (g.level < 0) {
        TakeFromList(mApart.data(), g.where, --mApartCount);
        if (mApartCount % kLanes == 0) mApart.pop_back();
        return;
    }
    Cell& cell = CellOf(g);
    TakeFromList(&mBlocks[size_t(cell.first)], g.where, --cell.count);
    if (cell.count == 0) cell.right = cell.bottom = INT32_MIN;
    --mLevels[size_t(g.level)].groups;
    Count(g.area, -1);
}

void RectRegionIndex::Add(RectRegionNode* node)
{
    Place(NewGroup(node));
    ++mChanges;
}

void RectRegionIndex::AddPieces(size_t count)
{
    for (size_t i = 0; i < count; ++i) AddPiece(mCutNodes[i], mCutGroups[i]);
}

inline void RectRegionIndex::AddPiece(RectRegionNode* node, int32_t group)
{
    Group& g = mGroups[size_t(group)];
    if (g.holes == 0 && g.count == kGroupNodes) [[unlikely]] {
        Add(node);
        return;
    }
    // Its first node was taken.
    if (g.pieces < 0) [[unlikely]] g.pieces = NewPieces();
    // A hole if there is one, else the next place: whether pieces outnumber
    // the nodes cut follows no pattern a branch could learn.
    const unsigned holes = g.holes;
    const int lane = holes != 0 ? std::countr_zero(holes) : g.count;
    g.count = int8_t(g.count + (holes == 0));
    g.holes = uint8_t(holes & (holes - 1));
    Pieces& pieces = mPieces[size_t(g.pieces)];
    node->group = group;
    SetLane(pieces.rects, lane, node->rect);
    pieces.stamps[lane] = int32_t(node->stamp);
    pieces.nodes[lane] = node;
}

inline void RectRegionIndex::ReadBlocks(const Block* blocks, int32_t count, const RegionRect& rect,
                                         size_t& candidates)
{
    // The caller took room for every group, and a block's unused lanes.
    // Copies, so the stores below cannot be taken to change them.
    const RegionRect r = rect;
    size_t n = candidates;
    int32_t* out = mCandidates.data();
    for (int32_t b = 0; b < (count + kLanes - 1) / kLanes; ++b) {
        const uint32_t hits = Hits(blocks[b].areas, r);
        for (int i = 0; i < kLanes; ++i) {
            out[n] = blocks[b].groups[i];
            n += (hits >> i) & 1;
        }
    }
    candidates = n;
}

bool RectRegionIndex::CellsToRead(const RegionRect& rect, CellSpan (&spans)[kLevels]) const
{
    // Per level, the cells holding the corner of a group that may reach the
    // rect: those the rect reaches, widened by one up and left.
    int64_t cells = 0;
    for (int k = 0; k < mLevelsUsed; ++k) {
        const Level& level = mLevels[size_t(k)];
        CellSpan& span = spans[k];
        span = {0, 0, -1, -1};
        if (level.groups == 0) continue;
        const int64_t left = (int64_t(rect.left) - (int64_t(1) << level.shiftX) + 1) >> level.shiftX;
        const int64_t top = (int64_t(rect.top) - (int64_t(1) << level.shiftY) + 1) >> level.shiftY;
        span = {int32_t(std::max<int64_t>(left, level.grid.left)), int32_t(std::max<int64_t>(top, level.grid.top)),
                std::min((rect.right - 1) >> level.shiftX, level.grid.right),
                std::min((rect.bottom - 1) >> level.shiftY, level.grid.bottom)};
        if (span.left <= span.right && span.top <= span.bottom) cells += span.Count();
    }
    return cells <= kQueryCellsOverCount + mLive;
}

size_t RectRegionIndex::ReadCells(const RegionRect& rect, const CellSpan (&spans)[kLevels])
{
    // Each group is listed once.
    if (mCandidates.size() < size_t(mLive) + kLanes) mCandidates.resize(2 * size_t(mLive) + kLanes);
    size_t candidates = 0;
    ReadBlocks(mApart.data(), mApartCount, rect, candidates);
    for (int k = 0; k < mLevelsUsed; ++k) {
        const Level& level = mLevels[size_t(k)];
        const CellSpan& span = spans[k];
        for (int32_t cy = span.top; cy <= span.bottom; ++cy) {
            const Cell* row = &level.cells[size_t(cy - level.grid.top) * level.width];
            for (int32_t cx = span.left; cx <= span.right; ++cx) {
                const Cell& cell = row[size_t(cx - level.grid.left)];
                if (cell.right > rect.left && cell.bottom > rect.top)
                    ReadBlocks(&mBlocks[size_t(cell.first)], cell.count, rect, candidates);
            }
        }
    }
    return candidates;
}

void RectRegionIndex::TakeHits(const RegionRect& rect, size_t candidates)
{
    // The nodes hit stay in their places until their pieces take them. A
    // group still just its first rect is hit where its area is.
    if (candidates > mTouched.size()) mTouched.resize(std::max(candidates, 2 * mTouched.size()));
    const RegionRect r = rect;
    size_t found = 0, touched = 0;
    for (size_t c = 0; c < candidates; ++c) {
        const int32_t group = mCandidates[c];
        Group& g = mGroups[size_t(group)];
        if (found + kGroupNodes + kLanes > mFound.size()) {
            mFound.resize(2 * mFound.size() + kGroupNodes + kLanes);
            mFoundStamps.resize(mFound.size());
            mCutRects.resize(kLanes * mFound.size());
            mCutGroups.resize(kLanes * mFound.size());
            mCutNodes.resize(kLanes * mFound.size());
        }
        if (g.pieces < 0) {
            mFound[found] = g.node;
            mFoundStamps[found++] = g.stamp;
            g.count = 0;
            mTouched[touched++] = group;
            continue;
        }
        const Pieces& p = mPieces[size_t(g.pieces)];
        const uint32_t hits = Hits(p.rects, r);
        g.holes = uint8_t(hits);
        mTouched[touched] = group;
        touched += hits != 0;
        // Every place written, counted when hit: how many are hit follows no pattern.
        for (int i = 0; i < kGroupNodes; ++i) {
            mFound[found] = p.nodes[i];
            mFoundStamps[found] = p.stamps[i];
            found += (hits >> i) & 1;
        }
    }
    mTouchedCount = touched;
    mFoundCount = found;
}

void RectRegionIndex::CloseHoles(Group& g)
{
    // The highest first: the last place is then never a hole still to close.
    Pieces& p = mPieces[size_t(g.pieces)];
    for (uint32_t holes = g.holes; holes != 0;) {
        const int i = std::bit_width(holes) - 1;
        holes &= ~(1u << i);
        const int last = --g.count;
        if (i != last) {
            p.nodes[i] = p.nodes[last];
            p.stamps[i] = p.stamps[last];
            SetLane(p.rects, i, Lane(p.rects, last));
        }
        SetLane(p.rects, last, kNothing);
    }
    g.holes = 0;
}

bool RectRegionIndex::TakeOverlaps(const RegionRect& rect)
{
    mTouchedCount = mFoundCount = 0;
    if (rect.IsEmpty()) return true;
    CellSpan spans[kLevels];
    if (!CellsToRead(rect, spans)) return false;
    TakeHits(rect, ReadCells(rect, spans));
    SortFound();
    return true;
}

void RectRegionIndex::SortFound()
{
    const size_t count = mFoundCount;
    if (count > kRankedMost) {
        // Stamps fall along the list; each stamp is a node's own.
        mSorted.resize(count);
        for (size_t i = 0; i < count; ++i) mSorted[i] = {mFoundStamps[i], mFound[i]};
        std::sort(mSorted.begin(), mSorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t i = 0; i < count; ++i) mFound[i] = mSorted[i].second;
        return;
    }
    // Few as they are, they are ranked, in one of three widths. TakeHits
    // leaves room to copy whole fours: copies of any length call out and
    // branch on it.
    alignas(16) int32_t stamps[kRankedMost];
    RectRegionNode* nodes[kRankedMost];
    const size_t width = count <= 16 ? 16 : count <= 32 ? 32 : kRankedMost;
    for (size_t i = 0; i < count; i += 4) {
        std::copy_n(mFoundStamps.begin() + std::ptrdiff_t(i), 4, stamps + i);
        std::copy_n(mFound.begin() + std::ptrdiff_t(i), 4, nodes + i);
    }
    std::fill(stamps + count, stamps + width, 0);
    static_assert(kRankedMost == 64);
    if (width == 16) {
        RankByStamp<4>(stamps, nodes, count, mFound.data());
    } else if (width == 32) {
        RankByStamp<8>(stamps, nodes, count, mFound.data());
    } else {
        RankByStamp<16>(stamps, nodes, count, mFound.data());
    }
}

void RectRegionIndex::FinishCuts()
{
    for (size_t t = 0; t < mTouchedCount; ++t) {
        Group& g = mGroups[size_t(mTouched[t])];
        if (g.holes != 0) CloseHoles(g);
        if (g.count == 0) DropGroup(mTouched[t]);
    }
    mTouchedCount = 0;
}

}  // namespace QV
