#include "RectRegionNodePool.h"

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <utility>

namespace QV {
namespace {

struct Pool {
    std::mutex lock;
    bool ready = false;
    std::array<RectRegionNode, RectRegionNodePool::kSlots> slots{};
    std::array<uint16_t, RectRegionNodePool::kSlots> ring{};  // free slot numbers
    int32_t readPosition = 0;
    int32_t freeCount = 0;
    int32_t inUse = 0;
    int32_t peak = 0;

    void SetUp()
    {
        for (int32_t i = 0; i < RectRegionNodePool::kSlots; ++i)
            ring[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
        freeCount = RectRegionNodePool::kSlots;
        ready = true;
    }

    // Requires the lock.
    RectRegionNode* Take()
    {
        if (!ready) SetUp();
        peak = std::max(peak, ++inUse);
        if (freeCount == 0) return new RectRegionNode;
        RectRegionNode* node = &slots[ring[static_cast<size_t>(readPosition)]];
        readPosition = (readPosition + 1) % RectRegionNodePool::kSlots;
        --freeCount;
        *node = RectRegionNode{};
        return node;
    }

    // Requires the lock.
    void TakeBack(RectRegionNode* node)
    {
        --inUse;
        if (Owns(node) && freeCount < RectRegionNodePool::kSlots) {
            const size_t position = static_cast<size_t>((readPosition + freeCount) % RectRegionNodePool::kSlots);
            ring[position] = static_cast<uint16_t>(node - slots.data());
            ++freeCount;
        } else {
            delete node;
        }
    }

    bool Owns(const RectRegionNode* node) const
    {
        // std::less gives a total order even for pointers into other objects.
        const std::less<const RectRegionNode*> before;
        return !before(node, slots.data()) && before(node, slots.data() + slots.size());
    }
};

// Never destroyed: regions held by other statics may give nodes back at exit.
Pool& ThePool()
{
    static Pool* const pool = new Pool;
    return *pool;
}

}  // namespace

RectRegionNode* RectRegionNodePool::Allocate()
{
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    return pool.Take();
}

RectRegionNode* RectRegionNodePool::AllocateList(int32_t count)
{
    RectRegionNode* head = nullptr;
    if (count <= 0) return head;
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    for (int32_t i = 0; i < count; ++i) {
        RectRegionNode* node = pool.Take();
        node->next = std::exchange(head, node);
    }
    return head;
}

void RectRegionNodePool::Release(RectRegionNode* node)
{
    if (node == nullptr) return;
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    pool.TakeBack(node);
}

void RectRegionNodePool::ReleaseList(RectRegionNode* head)
{
    if (head == nullptr) return;
    Pool& pool = ThePool();
    std::lock_guard guard(pool.lock);
    while (head != nullptr) pool.TakeBack(std::exchange(head, head->next));
}

int32_t RectRegionNodePool::InUseCount()
{
    std::lock_guard guard(ThePool().lock);
    return ThePool().inUse;
}

int32_t RectRegionNodePool::PeakCount()
{
    std::lock_guard guard(ThePool().lock);
    return ThePool().peak;
}

int32_t RectRegionNodePool::FreeSlotCount()
{
    std::lock_guard guard(ThePool().lock);
    return ThePool().ready ? ThePool().freeCount : kSlots;
}

bool RectRegionNodePool::IsPoolSlot(const RectRegionNode* node)
{
    return ThePool().Owns(node);
}

}  // namespace QV
