#include "vqdll/devlink/core/SlotPool.h"

#include <new>
#include <system_error>

namespace Devlink {

CSlotPool::CSlotPool() : m_block(kSlotCount * sizeof(SlotBytes)), m_slots(static_cast<SlotBytes*>(m_block.Data()))
{
    if (!m_slots)
        throw std::bad_alloc();
}

CSlotPool::~CSlotPool()
{
    if (m_populator.joinable())
        m_populator.join();
}

void CSlotPool::Populate()
{
    if (m_populator.joinable())
        return;  // asked for already: the pages stay once faulted in
    try {
        m_populator = std::thread([this] { m_block.Populate(); });
    } catch (const std::system_error&) {
        m_block.Populate();  // no thread to be had: on the caller's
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
