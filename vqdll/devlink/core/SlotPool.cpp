#include "vqdll/devlink/core/SlotPool.h"

#include <cstring>

namespace Devlink {

CSlotPool::CSlotPool() : m_slots(std::make_unique<SlotBytes[]>(kSlotCount))
{
    for (int i = 0; i < kSlotCount; ++i) {
        BYTE* slot = m_slots[i].bytes;
        std::memset(slot, 0, kSlotSize);
        slot[kSlotIndexOffset] = static_cast<BYTE>(i & 0xFF);
        slot[kSlotIndexOffset + 1] = static_cast<BYTE>(i >> 8);
    }
}

int32_t CSlotPool::CountOf(int index) const
{
    return Count(index).load(std::memory_order_acquire);
}

void CSlotPool::AddRef(int index)
{
    Count(index).fetch_add(1, std::memory_order_relaxed);
}

int32_t CSlotPool::Release(int index)
{
    // Release order: the holder's reads of the slot happen before it can be taken again.
    return Count(index).fetch_sub(1, std::memory_order_acq_rel) - 1;
}

int CSlotPool::UsedCount() const
{
    int used = 0;
    for (int i = 0; i < kSlotCount; ++i)
        used += CountOf(i) != 0;
    return used;
}

}  // namespace Devlink
