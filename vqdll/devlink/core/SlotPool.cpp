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

std::atomic_ref<int32_t> CSlotPool::Count(int index) const
{
    // The count is part of the slot layout that receivers see; it is only ever accessed
    // atomically.
    auto* count = reinterpret_cast<int32_t*>(const_cast<BYTE*>(m_slots[index].bytes) + kSlotRefCountOffset);
    return std::atomic_ref<int32_t>(*count);
}

int CSlotPool::Take(int& cursor)
{
    for (int step = 1; step <= kSlotCount; ++step) {
        int index = cursor + step;
        if (index >= kSlotCount)
            index -= kSlotCount;
        std::atomic_ref<int32_t> count = Count(index);
        int32_t expected = 0;
        if (count.load(std::memory_order_relaxed) != 0 ||
            !count.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            continue;
        m_slots[index].bytes[kSlotFreezeOffset] = 0;
        cursor = index;
        // The next search starts behind this slot: its bytes are wanted soon.
        __builtin_prefetch(m_slots[index + 1 < kSlotCount ? index + 1 : 0].bytes, 1);
        return index;
    }
    return -1;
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

void CSlotPool::ReleaseUnshared(int index)
{
    // Release order as in Release: the holder's writes happen before the slot can be taken.
    Count(index).store(0, std::memory_order_release);
}

int CSlotPool::UsedCount() const
{
    int used = 0;
    for (int i = 0; i < kSlotCount; ++i)
        used += CountOf(i) != 0;
    return used;
}

}  // namespace Devlink
