#pragma once
// The process-wide pool of region nodes: 512 slots in one array with a ring
// of free slot numbers; beyond that each node comes from the heap and goes
// back to it. Every allocation and release takes the pool's lock, so regions
// of any thread may share it.
#include <cstddef>
#include <cstdint>

namespace QV {

struct RegionRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // exclusive
    int32_t bottom = 0;  // exclusive

    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr bool operator==(const RegionRect&) const = default;
};

struct RectRegionNode {
    RegionRect rect;
    RectRegionNode* next = nullptr;
    // The back link and the stamp let a region unlink a node it found in its
    // index without a walk, and put found nodes in list order: every node
    // enters at the head, so stamps fall along the list.
    RectRegionNode* prev = nullptr;
    uint32_t stamp = 0;
    // In a region's index, the group of nodes cut from one rect it belongs to.
    int32_t group = -1;
};

class RectRegionNodePool {
public:
    static constexpr int32_t kSlots = 512;

    // A cleared node (edges 0, no links).
    static RectRegionNode* Allocate();
    // `count` cleared nodes linked by next, under one taking of the lock.
    static RectRegionNode* AllocateList(int32_t count);
    static void Release(RectRegionNode* node);
    // Every node of the list (linked by next), under one taking of the lock.
    static void ReleaseList(RectRegionNode* head);

    static int32_t InUseCount();
    static int32_t PeakCount();
    static int32_t FreeSlotCount();
    static bool IsPoolSlot(const RectRegionNode* node);
};

}  // namespace QV
