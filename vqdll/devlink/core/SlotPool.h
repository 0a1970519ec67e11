// CSlotPool: the fixed block of receive slots with their reference counts.
//
// The block is made once (every slot free) and never grows: receiving does not allocate. It is
// zeroed memory from the system that nothing writes before a slot is first taken, so a program
// that never opens a channel never touches its pages; a slot's index is written when it is
// taken. Slots are taken in turn through the whole block, so a steady stream writes every page
// of it in its first seconds: the block prefers huge pages (a few faults instead of one per
// 4 KiB page, each dear in a virtual machine), and an opening channel has them faulted in on a
// thread of its own (Populate), before the thread that receives meets them.
// Reference counts live in the slots (offset 0) and change by atomic increments and decrements.
// Taking a free slot moves its count from 0 to 1 by compare-and-swap, so two channels may search
// at once; reading a slot's bytes is for whoever holds a reference to it.
// Owned by CReceivePool.
#pragma once

#include "platform/core/HugePageMemory.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace Devlink {

class CSlotPool {
public:
    CSlotPool();
    // Waits for the thread that populates the block, if one still runs.
    ~CSlotPool();
    CSlotPool(const CSlotPool&) = delete;
    CSlotPool& operator=(const CSlotPool&) = delete;

    // Start of slot `index` (0..kSlotCount-1).
    BYTE* Slot(int index) { return m_slots[index].bytes; }
    const BYTE* Slot(int index) const { return m_slots[index].bytes; }

    // Next fit: the first free slot after `cursor`, wrapping around, the cursor's own slot
    // last. It gets count 1 and a clear freeze flag and becomes the cursor. -1 when every slot
    // is held (the cursor stays). Any thread; the cursor belongs to the caller.
    int Take(int& cursor)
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
            BYTE* slot = m_slots[index].bytes;
            slot[kSlotFreezeOffset] = 0;
            slot[kSlotIndexOffset] = static_cast<BYTE>(index & 0xFF);
            slot[kSlotIndexOffset + 1] = static_cast<BYTE>(index >> 8);
            cursor = index;
            return index;
        }
        return -1;
    }

    int32_t CountOf(int index) const;
    void AddRef(int index);
    // Gives one reference back; returns the count after it.
    int32_t Release(int index);
    // Gives back the only reference of a slot that nobody else was ever given since it was
    // taken (its count is 1 and nobody else can change it): a plain store, no read-modify-write.
    void ReleaseUnshared(int index)
    {
        // Release order as in Release: the holder's writes happen before the slot can be taken.
        Count(index).store(0, std::memory_order_release);
    }

    // Slots whose count is not 0.
    int UsedCount() const;
    // Faults the whole block in, where the system can, without changing a slot: once, on a
    // thread of its own. Called when a channel opens, so that the receiving thread's first pass
    // through the slots takes no page faults (each stops that thread, a huge page's for
    // milliseconds on a loaded virtual machine), and the opening thread (the user-interface
    // thread, often the receiving one) neither waits for them nor is charged their time by the
    // scheduler when the telegrams start. Callers serialise (the library's channel lock).
    void Populate();

private:
    struct alignas(16) SlotBytes {
        BYTE bytes[kSlotSize];
    };
    static_assert(sizeof(SlotBytes) == kSlotSize, "slots lie back to back");
    static_assert(alignof(SlotBytes) <= platform::kHugePageSize, "the block is aligned for its slots");

    std::atomic_ref<int32_t> Count(int index) const
    {
        // The count is part of the slot layout that receivers see; it is only ever accessed
        // atomically.
        auto* count = reinterpret_cast<int32_t*>(const_cast<BYTE*>(m_slots[index].bytes) + kSlotRefCountOffset);
        return std::atomic_ref<int32_t>(*count);
    }

    platform::CHugePageMemory m_block;
    SlotBytes* m_slots;       // in m_block
    std::thread m_populator;  // started by the first Populate
};

}  // namespace Devlink
