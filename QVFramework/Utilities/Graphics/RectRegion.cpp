#include "RectRegion.h"

#include <algorithm>
#include <utility>

#include "RectRegionBands.h"

namespace QV {
namespace {

// From this many nodes on an add looks its neighbours up in the index.
constexpr int32_t kIndexFrom = 32;

// Without short cuts: one branch on the answer, not up to four on the sides,
// whose outcomes over a list follow no pattern.
bool Overlaps(const RegionRect& a, const RegionRect& b)
{
    return (a.left < b.right) & (b.left < a.right) & (a.top < b.bottom) & (b.top < a.bottom);
}

// Cuts the node's rect down to its overlap with `rect` and writes what is
// cut off: full-width top and bottom pieces, then left and right of what
// remains. Every piece is written, counted only when it is there: whether a
// node reaches past each side of the rect follows no pattern a branch could
// learn. Returns the count.
int CutPieces(RegionRect& n, const RegionRect& rect, RegionRect* pieces)
{
    int count = 0;
    pieces[count] = {n.left, n.top, n.right, rect.top};
    count += n.top < rect.top;
    n.top = std::max(n.top, rect.top);
    pieces[count] = {n.left, rect.bottom, n.right, n.bottom};
    count += rect.bottom < n.bottom;
    n.bottom = std::min(n.bottom, rect.bottom);
    pieces[count] = {n.left, n.top, rect.left, n.bottom};
    count += n.left < rect.left;
    n.left = std::max(n.left, rect.left);
    pieces[count] = {rect.right, n.top, n.right, n.bottom};
    count += rect.right < n.right;
    n.right = std::min(n.right, rect.right);
    return count;
}

int32_t SaturatingAdd(int32_t a, int32_t b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

RectRegion::RectRegion(const RectRegion& other)
{
    AppendRegion(other);
}

RectRegion& RectRegion::operator=(const RectRegion& other)
{
    if (this != &other) {
        Clear();
        AppendRegion(other);
    }
    return *this;
}

RectRegion::RectRegion(RectRegion&& other) noexcept
    : mHead(std::exchange(other.mHead, nullptr)),
      mCount(std::exchange(other.mCount, 0)),
      mStamp(other.mStamp),
      mIndex(std::move(other.mIndex))
{
}

RectRegion& RectRegion::operator=(RectRegion&& other) noexcept
{
    if (this != &other) {
        Clear();
        mHead = std::exchange(other.mHead, nullptr);
        mCount = std::exchange(other.mCount, 0);
        mStamp = other.mStamp;
        mIndex = std::move(other.mIndex);
    }
    return *this;
}

RectRegion::~RectRegion()
{
    Clear();
}

void RectRegion::Clear()
{
    DropIndex();
    RectRegionNodePool::ReleaseList(std::exchange(mHead, nullptr));
    mCount = 0;
}

void RectRegion::DropIndex()
{
    if (mIndex) mIndex->Reset();
}

RectRegionIndex* RectRegion::UsableIndex()
{
    if (mCount < kIndexFrom) return mIndex && mIndex->IsBuilt() ? mIndex.get() : nullptr;
    if (!mIndex) mIndex = std::make_unique<RectRegionIndex>();
    if (!mIndex->IsBuilt()) {
        mIndex->Build(mHead, mCount);
    } else {
        mIndex->Refit();
    }
    return mIndex.get();
}

void RectRegion::LinkFront(RectRegionNode* node)
{
    LinkAtHead(node);
    if (mIndex && mIndex->IsBuilt()) mIndex->Add(node);
}

void RectRegion::LinkAtHead(RectRegionNode* node)
{
    node->stamp = ++mStamp;
    node->prev = nullptr;
    node->next = mHead;
    if (mHead != nullptr) mHead->prev = node;
    mHead = node;
    ++mCount;
}

void RectRegion::MakeRoomForStamps(int64_t links)
{
    // Numbered afresh, in the same order, before the stamps run out; the
    // index keeps them too.
    if (int64_t(mStamp) + links <= INT32_MAX) return;
    DropIndex();
    mStamp = uint32_t(mCount);
    for (RectRegionNode* n = mHead; n != nullptr; n = n->next) n->stamp = mStamp--;
    mStamp = uint32_t(mCount);
}

void RectRegion::Unlink(RectRegionNode* node)
{
    (node->prev != nullptr ? node->prev->next : mHead) = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    --mCount;
}

void RectRegion::PushFront(const RegionRect& rect)
{
    RectRegionNode* node = RectRegionNodePool::Allocate();
    node->rect = rect;
    LinkFront(node);
}

void RectRegion::AddRect(const RegionRect& rect)
{
    if (rect.IsEmpty()) return;
    RectRegionNode* node = Subtract(rect, nullptr, true);
    node->rect = rect;
    LinkFront(node);
}

void RectRegion::AddRect(const RectT<double>& rect)
{
    const RectT<int32_t> r = rect.Round();
    AddRect(RegionRect{r.x, r.y, SaturatingAdd(r.x, r.width), SaturatingAdd(r.y, r.height)});
}

void RectRegion::SubtractRect(const RegionRect& rect, RectRegion* collect)
{
    if (!rect.IsEmpty()) Subtract(rect, collect, false);
}

void RectRegion::Cut(RectRegionNode* node, const RegionRect& rect, RectRegion* collect)
{
    Unlink(node);
    RegionRect pieces[4];
    const int count = CutPieces(node->rect, rect, pieces);
    for (int i = 0; i < count; ++i) PushFront(pieces[i]);
    if (collect != nullptr) {
        collect->LinkFront(node);
    } else {
        RectRegionNodePool::Release(node);
    }
}

RectRegionNode* RectRegion::Subtract(const RegionRect& rect, RectRegion* collect, bool wantNode)
{
    // At most four pieces a node cut, and the node for the caller.
    MakeRoomForStamps(4 * int64_t(mCount) + 1);
    if (collect != nullptr) collect->MakeRoomForStamps(mCount);
    // Collecting into itself mixes the two lists' order: the walk's way only.
    RectRegionIndex* index = collect != this ? UsableIndex() : nullptr;
    if (index == nullptr || !index->TakeOverlaps(rect)) {
        // A rect this large may cut much of the region; the index is built
        // again when next wanted.
        DropIndex();
        // The pieces go in front, where the walk has been already.
        for (RectRegionNode* node = mHead; node != nullptr;) {
            RectRegionNode* next = node->next;
            if (Overlaps(node->rect, rect)) Cut(node, rect, collect);
            node = next;
        }
        return wantNode ? RectRegionNodePool::Allocate() : nullptr;
    }

    // The nodes found, in list order, leave the list and are cut as the walk
    // cuts them; their pieces then go in front in the walk's order. Which
    // node holds which piece is not seen, so the found nodes hold pieces
    // when they are not collected, and the pool is asked once for the rest
    // or takes back once what is left over.
    const std::span<RectRegionNode* const> found = index->Found();
    RegionRect* const cutRects = index->CutRects();
    int32_t* const cutGroups = index->CutGroups();
    size_t count = 0;
    for (RectRegionNode* node : found) {
        Unlink(node);
        std::fill_n(cutGroups + count, 4, node->group);
        count += size_t(CutPieces(node->rect, rect, cutRects + count));
    }
    const size_t reusable = collect != nullptr ? 0 : found.size();
    const size_t wanted = count + (wantNode ? 1 : 0);
    RectRegionNode* fresh = RectRegionNodePool::AllocateList(int32_t(wanted > reusable ? wanted - reusable : 0));
    size_t next = 0;
    const auto take = [&] { return next < reusable ? found[next++] : std::exchange(fresh, fresh->next); };
    RectRegionNode** const pieces = index->CutNodes();
    for (size_t i = 0; i < count; ++i) {
        RectRegionNode* node = take();
        node->rect = cutRects[i];
        LinkAtHead(node);
        pieces[i] = node;
    }
    index->AddPieces(count);
    RectRegionNode* result = wantNode ? take() : nullptr;
    if (collect != nullptr) {
        for (RectRegionNode* node : found) collect->LinkFront(node);
    }
    RectRegionNode* leftOver = nullptr;
    while (next < reusable) {
        RectRegionNode* node = found[next++];
        node->next = std::exchange(leftOver, node);
    }
    RectRegionNodePool::ReleaseList(leftOver);
    index->FinishCuts();
    return result;
}

void RectRegion::SubtractRegion(const RectRegion& other, RectRegion* collect)
{
    if (&other == this || &other == collect) {
        const RectRegion copy(other);
        SubtractRegion(copy, collect);
        return;
    }
    for (const RegionRect& r : other) SubtractRect(r, collect);
}

void RectRegion::Intersect(const RectRegion& other)
{
    if (&other == this) return;
    RectRegion collected;
    SubtractRegion(other, &collected);
    DropIndex();
    std::swap(mHead, collected.mHead);
    std::swap(mCount, collected.mCount);
    std::swap(mStamp, collected.mStamp);
}

void RectRegion::AppendRegion(const RectRegion& other)
{
    if (&other == this) {
        const RectRegion copy(other);
        AppendRegion(copy);
        return;
    }
    MakeRoomForStamps(other.mCount);
    for (const RegionRect& r : other) PushFront(r);
}

void RectRegion::Offset(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    DropIndex();
    for (RectRegionNode* node = mHead; node != nullptr; node = node->next) {
        RegionRect& r = node->rect;
        r = {SaturatingAdd(r.left, dx), SaturatingAdd(r.top, dy), SaturatingAdd(r.right, dx),
             SaturatingAdd(r.bottom, dy)};
    }
}

void RectRegion::Normalize()
{
    if (mHead == nullptr || mHead->next == nullptr) return;
    // The index goes first, storage and all: its memory, pages already in
    // place, takes the bands, which the heap would otherwise grow for and
    // hand back to the system each time.
    mIndex.reset();
    // Sized from the count: assigning from the list would walk it twice.
    std::vector<RegionRect> rects(static_cast<size_t>(mCount));
    RegionRect* to = rects.data();
    for (const RegionRect& r : *this) *to++ = r;
    ToBands(rects);

    // Reuse the nodes in place; give back or take what the count changed.
    RectRegionNode** link = &mHead;
    RectRegionNode* prev = nullptr;
    uint32_t stamp = uint32_t(rects.size());
    for (const RegionRect& r : rects) {
        if (*link == nullptr) *link = RectRegionNodePool::Allocate();
        RectRegionNode* node = *link;
        node->rect = r;
        node->prev = prev;
        node->stamp = stamp--;
        prev = node;
        link = &node->next;
    }
    RectRegionNodePool::ReleaseList(std::exchange(*link, nullptr));
    mStamp = uint32_t(rects.size());
    mCount = int32_t(rects.size());
}

bool RectRegion::GetBounds(RegionRect& out) const
{
    out = {};
    if (mHead == nullptr) return false;
    out = mHead->rect;
    for (const RegionRect& r : *this) {
        out.left = std::min(out.left, r.left);
        out.top = std::min(out.top, r.top);
        out.right = std::max(out.right, r.right);
        out.bottom = std::max(out.bottom, r.bottom);
    }
    return true;
}

void RectRegion::GetRects(std::vector<RectT<int32_t>>& out) const
{
    out.clear();
    for (const RegionRect& r : *this) out.push_back({r.left, r.top, r.right - r.left, r.bottom - r.top});
}

bool RectRegion::IntersectsRect(const RegionRect& rect) const
{
    return std::any_of(begin(), end(), [&rect](const RegionRect& r) { return Overlaps(r, rect); });
}

bool RectRegion::IntersectsRectF(const RectT<double>& rect, const PointT<double>& offset) const
{
    constexpr double kEpsilon = 2.220446049250313e-16;
    const double left = std::max(rect.x + offset.x, 0.0);
    const double top = std::max(rect.y + offset.y, 0.0);
    const double right = std::min(rect.x + offset.x + rect.width, 2147483647.0);
    const double bottom = std::min(rect.y + offset.y + rect.height, 2147483647.0);
    // Written so that NaN answers false too.
    if (!(right - left > kEpsilon) || !(bottom - top > kEpsilon)) return false;
    return IntersectsRect({SaturateToLong(left), SaturateToLong(top), SaturateToLong(right), SaturateToLong(bottom)});
}

}  // namespace QV
