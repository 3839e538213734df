#pragma once
// Finds the nodes of a long region that a rectangle overlaps without walking
// the whole list. Nodes are kept in groups: a rect added to the region starts
// one, and the pieces later cut from its nodes join it (a full group's start
// one of their own), as they lie inside its area. So an add that cuts many
// nodes changes the index for the group it starts and the groups it empties,
// not for every piece.
//
// A group is listed once, by its area, in the cell of a grid that holds the
// area's top left corner. The grid has levels, each with cells twice as large
// as the one below, the first twice as large as the typical group; a
// group goes to the first level whose cells are at least as large as its
// area, so a query reads the cells its rect reaches, widened by one cell up
// and left, on each level in use. A cell lists its groups' areas four side by
// side, and a group keeps its nodes' rects four side by side, so a query
// tests four at once without a branch on each. Groups too large for every
// level, or where a level cannot grow, are kept apart and always read. The
// storage stays with the region for its next pass.
#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "RectRegionNodePool.h"

namespace QV {

class RectRegionIndex {
public:
    RectRegionIndex() = default;
    RectRegionIndex(const RectRegionIndex&) = delete;
    RectRegionIndex& operator=(const RectRegionIndex&) = delete;

    // Every node of the list, as its rect and stamp stand now, each a group
    // of its own.
    void Build(RectRegionNode* head, int32_t count);
    // Forgets every node; the storage stays unless it has grown large.
    void Reset();
    bool IsBuilt() const { return mBuilt; }
    // Fits the cells to the groups again once they have changed much.
    void Refit();

    // A node entering the list (its rect and stamp set): a group of its own.
    void Add(RectRegionNode* node);
    // The nodes in CutNodes() hold the first `count` pieces of CutRects(),
    // linked in: each joins the group of the node it was cut from.
    void AddPieces(size_t count);
    // Lists the nodes overlapping the rect in Found(), each once, in list
    // order (by falling stamp), and takes them out of their groups: their
    // group stays in node->group for their pieces, which AddPieces puts in
    // their places. False, with nothing taken, when
    // the rect reaches so many cells that walking the list costs less.
    bool TakeOverlaps(const RegionRect& rect);
    std::span<RectRegionNode* const> Found() const { return {mFound.data(), mFoundCount}; }
    // Once the found nodes are cut and their pieces added: closes the places
    // no piece took, and drops the groups left empty.
    void FinishCuts();

    // Room for the pieces the found nodes are cut into, and the group each
    // joins; four a node found.
    RegionRect* CutRects() { return mCutRects.data(); }
    int32_t* CutGroups() { return mCutGroups.data(); }
    RectRegionNode** CutNodes() { return mCutNodes.data(); }

    // Bytes of storage kept between passes.
    size_t StorageBytes() const;

private:
    static constexpr int kLanes = 4;       // rects tested at once, and the groups of a block
    static constexpr int kGroupNodes = 8;  // two tests' worth
    static constexpr int kLevels = 8;

    struct CellSpan {
        int32_t left, top, right, bottom;  // inclusive cell numbers
        int64_t Count() const { return (int64_t(right) - left + 1) * (int64_t(bottom) - top + 1); }
    };
    // Four rects side by side, tested against a rect at once; an unused
    // lane's rect overlaps nothing.
    template <int N>
    struct Lanes {
        int32_t lefts[N], tops[N], rights[N], bottoms[N];
    };
    template <int N>
    static Lanes<N> NoLanes();
    // Four groups of a list: their areas, and which groups (-1 for none).
    struct Block {
        Lanes<kLanes> areas;
        int32_t groups[kLanes];
    };
    static Block EmptyBlock();
    // A group that is still just the rect that started it keeps its node
    // here; once pieces join, its nodes go to a Pieces of their own.
    // Kept small: a long region's first pass faults in every page of them.
    // Its cell is the one holding its area's corner on its level.
    struct Group {
        RegionRect area;
        int8_t count;  // -1 while unused
        int8_t level;  // -1 while kept apart
        // Between a query and FinishCuts, the places of the nodes taken:
        // their pieces fill them, and those left over are closed up.
        uint8_t holes;
        // Its place in its list, block * kLanes + lane; the next unused
        // group while unused.
        int32_t where;
        int32_t pieces;  // its Pieces, or -1
        int32_t stamp;
        RectRegionNode* node;
    };
    static_assert(sizeof(Group) == 40);
    static_assert(kGroupNodes <= 8, "a group's holes are a byte");
    // The nodes of a group that pieces joined, their rects side by side; an
    // unused place's rect overlaps nothing.
    struct Pieces {
        Lanes<kGroupNodes> rects;
        int32_t stamps[kGroupNodes];
        RectRegionNode* nodes[kGroupNodes];
    };
    // A cell's list: `count` of `room` places from block `first`, and how
    // far right and down its groups reach, at most, since it was last empty:
    // a query skips the cells left of it and above it that reach no farther.
    struct Cell {
        int32_t first, count, room;
        int32_t right, bottom;
    };
    static constexpr Cell kEmptyCell{-1, 0, 0, INT32_MIN, INT32_MIN};
    struct Level {
        int shiftX = 0, shiftY = 0;
        CellSpan grid{0, 0, -1, -1};
        size_t width = 0;
        std::vector<Cell> cells;
        int32_t groups = 0;
    };
    // The first level whose cells are as large as the area; kLevels if none.
    int LevelFor(const RegionRect& area) const;
    Cell& CellOf(const Group& g)
    {
        Level& level = mLevels[size_t(g.level)];
        const int32_t cx = g.area.left >> level.shiftX, cy = g.area.top >> level.shiftY;
        return level.cells[size_t(cy - level.grid.top) * level.width + size_t(cx - level.grid.left)];
    }
    template <int N>
    static void SetLane(Lanes<N>& lanes, int i, const RegionRect& rect);
    template <int N>
    static RegionRect Lane(const Lanes<N>& lanes, int i);
    // Which of the rects the rect overlaps, a bit each.
    template <int N>
    static uint32_t Hits(const Lanes<N>& lanes, const RegionRect& rect);
    // The cells to read on each level; false when they are too many.
    bool CellsToRead(const RegionRect& rect, CellSpan (&spans)[kLevels]) const;
    // Lists in mCandidates the groups whose area the rect overlaps; their count.
    size_t ReadCells(const RegionRect& rect, const CellSpan (&spans)[kLevels]);
    // Of the candidates, lists the nodes the rect overlaps in mFound, their
    // places left as holes, and their groups in mTouched.
    void TakeHits(const RegionRect& rect, size_t candidates);
    // Moves the group's last nodes into its holes.
    void CloseHoles(Group& g);
    // Appends the groups of the blocks whose area the rect overlaps to mCandidates.
    void ReadBlocks(const Block* blocks, int32_t count, const RegionRect& rect, size_t& candidates);
    // Moves the cell's list to a run of twice its room.
    void Widen(Cell& cell);
    // A list's place `at` takes the group; its last place moves to `at`.
    void PutInList(Block* blocks, int32_t at, int32_t group, const RegionRect& area);
    void TakeFromList(Block* blocks, int32_t at, int32_t last);
    void AddPiece(RectRegionNode* node, int32_t group);
    int32_t NewGroup(RectRegionNode* node);
    int32_t NewPieces();
    void DropGroup(int32_t group);
    // Lists the group's area in its cell or apart.
    void Place(int32_t group);
    void Unplace(int32_t group);
    // Cells chosen for the groups as they are now, every group placed in them.
    void Fit();
    void ChooseCells();
    // Grows the level's grid to take the cell in; false when it would be too large.
    bool Grow(Level& level, int32_t cx, int32_t cy);
    void Count(const RegionRect& area, int sign);
    // Puts the found nodes in list order.
    void SortFound();

    bool mBuilt = false;
    std::array<Level, kLevels> mLevels;
    int mLevelsUsed = 0;  // those above have no grid
    std::vector<Block> mBlocks;       // the cells' lists
    std::vector<int32_t> mFreeLists;  // per power of two blocks, a chain of unused lists that long
    std::vector<Block> mApart;
    int32_t mApartCount = 0;
    std::vector<Group> mGroups;
    int32_t mFreeGroup = -1;
    std::vector<Pieces> mPieces;
    int32_t mFreePieces = -1;  // chained through stamps[0]
    int32_t mLive = 0;  // groups in use

    // Kept at their largest size, the counts telling what is in use.
    std::vector<int32_t> mCandidates;  // groups whose area the last query overlapped
    std::vector<int32_t> mTouched;  // groups with a node the last query hit
    size_t mTouchedCount = 0;
    std::vector<int64_t> mSizes;  // for ChooseCells
    std::vector<RectRegionNode*> mFound;
    std::vector<int32_t> mFoundStamps;
    size_t mFoundCount = 0;
    static constexpr size_t kRankedMost = 64;  // found nodes put in order by rank; more are sorted
    std::vector<std::pair<int32_t, RectRegionNode*>> mSorted;
    std::vector<RegionRect> mCutRects;
    std::vector<int32_t> mCutGroups;
    std::vector<RectRegionNode*> mCutNodes;

    // What the cells were fitted to, and how far the groups have moved from it.
    int32_t mFittedCount = 0;
    int32_t mChanges = 0;
    int64_t mPlaced = 0, mSumWidth = 0, mSumHeight = 0;
    double mFittedWidth = 0, mFittedHeight = 0;
};

}  // namespace QV
