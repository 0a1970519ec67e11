// CReceivePool: the process's receive slots, the registrations, the table of module addresses
// by channel, and the delivery of telegrams to registered windows, under one lock.
//
// Channels (their reading threads) take slots for incoming frames and hand finished frames
// back through CFrameReceiver; receivers on their windows' threads give slots back with
// FreeBuffer; the library's callers register windows with Notify. Every path that searches
// slots after a sweep, walks the registrations, posts, or frees takes the pool lock; taking a free slot
// needs no lock (the count goes from 0 to 1 atomically); reference counts change
// atomically, so a channel gives its own reference back without it. The module address table
// and the freeze flag are written and read without the lock, atomically.
// Owned by the library object; one per process in the library, one per test in the tests.
#pragma once

#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/NotifyList.h"
#include "vqdll/devlink/core/SlotPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Devlink {

// Takes every good telegram before it is delivered, under the pool lock (the legacy value
// cache). wParam points at the slot index; length = n + 6 as in the messages.
class ITelegramTap {
public:
    virtual void Update(const BYTE* wParam, int length) = 0;

protected:
    ~ITelegramTap() = default;
};

// What the pool has seen since it was made. Counters only grow.
struct ReceiveStats {
    uint64_t telegramsDelivered = 0;  // good telegrams handed to the registrations
    uint64_t crcErrors = 0;           // frames that failed the check (shorter than 6 bytes included)
    uint64_t framesWithoutSlot = 0;   // frames dropped because every slot was held
    uint64_t overlongFrames = 0;      // frames abandoned after 1176 bytes without an end
    uint64_t failedPosts = 0;         // messages a window could not be posted (dead handle)
    uint64_t unmatchedFrees = 0;      // FreeBuffer calls for a slot no receiver held
};

class CReceivePool {
public:
    CReceivePool();
    ~CReceivePool();
    CReceivePool(const CReceivePool&) = delete;
    CReceivePool& operator=(const CReceivePool&) = delete;

    // --- Receivers and the library's callers (any thread) -------------------------------------
    // Adds, changes or removes registrations (mask 0 removes; address -1 = every address).
    void Notify(HWND hwnd, DWORD mask, int address);
    // Gives one reference of a delivered slot back. An index above 4095, or one for which no
    // receiver holds a reference, is ignored.
    void FreeBuffer(UINT index);
    // Percent of slots in use (0.0 .. 100.0).
    double GetWorkload();
    // Slots in use; what dead windows held is given back first.
    int UsedSlots();
    // References to one slot now (for diagnostics; 0 for an index out of range).
    int ReferenceCount(int index) const;
    // The 256 entries of the module address table: the channel (0 or 1) a good telegram from
    // that address arrived on last, -1 for none. Entries change while being read.
    const int32_t* GetChannelInfo() const { return m_moduleChannels; }
    int ChannelOf(int address) const;
    // Every entry of `channel` becomes -1 (the channel was closed).
    void ForgetChannel(int channel);
    void SetFreeze(int freeze) { m_freeze.store(freeze); }
    int GetFreeze() const { return m_freeze.load(); }
    void SetTap(ITelegramTap* tap);
    ReceiveStats Stats() const;
    // Posts (message, wParam, lParam) to every registration with `maskBit` (connection and
    // failure messages). Returns the number of messages posted.
    int PostToMask(DWORD maskBit, UINT message, WPARAM wParam, LPARAM lParam);

    // --- Channels (their reading thread) -------------------------------------------------------
    // A free slot for a new frame, searched from `cursor` (next fit); -1 when every slot is held.
    int TakeSlot(int& cursor)
    {
        // Taking a free slot needs no lock (see CSlotPool::Take); the lock is for the sweep.
        const int index = m_slots.Take(cursor);
        return index >= 0 ? index : TakeSlotAfterSweep(cursor);
    }
    BYTE* Slot(int index) { return m_slots.Slot(index); }
    // A channel opens: the slots' memory is made ready (CSlotPool::Populate).
    void PrepareSlots() { m_slots.Populate(); }
    // The channel gives its own reference back.
    void ReleaseChannelReference(int index);
    // The same for a slot nobody else was given (DeliverTelegram returned false, or the frame
    // failed its check and was not given to raw receivers in this slot).
    void ReleaseUnsharedChannelReference(int index) { m_slots.ReleaseUnshared(index); }
    // Raw delivery of a complete frame of `frameLength` bytes in slot `index`, before its check.
    // When there are raw receivers the frame stays in that slot for them, unchanged; the
    // telegram is then decoded in a copy: the returned slot (held by the channel), or -1 when
    // no slot was free for it. Without raw receivers `index` itself is returned. In both cases
    // the channel's reference to `index` is taken care of when another slot is returned.
    int DeliverRaw(int index, size_t frameLength, int& cursor);
    // Whether DeliverRaw would look for raw receivers at all (read without the lock).
    bool HasRawReceivers() const { return m_rawReceivers.load(std::memory_order_acquire); }
    // Delivers a good telegram (n data bytes) in slot `index` from `source` on `channel`:
    // tap, data log, module address table, then one message per matching registration. With
    // `uncounted`, a telegram nobody receives is added there instead of to the delivered count
    // (the channel adds its sum with CountDelivered at the end of its chunk). Returns false when
    // nobody was given the slot (no tap, no message posted): the channel may use it again.
    bool DeliverTelegram(int index, size_t dataLength, int channel, uint64_t* uncounted = nullptr)
    {
        BYTE* slot = m_slots.Slot(index);
        slot[kSlotFreezeOffset] = m_freeze.load() != 0 ? 1 : 0;
        if (m_listeners.load(std::memory_order_acquire))
            return DeliverToListeners(index, dataLength, channel);
        // Nobody to hand it to (no registration, no tap): the lock is not needed.
        LOG_DUMP(g_pLogDevlink, DEVLINK_LEVEL_DATA, slot + kSlotFrameOffset, static_cast<DWORD>(dataLength + 3),
                 "--> Data received");
        std::atomic_ref<int32_t>(m_moduleChannels[slot[kSlotFrameOffset + 1]])
            .store(channel, std::memory_order_relaxed);
        if (uncounted)
            ++*uncounted;
        else
            m_telegramsDelivered.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    void CountDelivered(uint64_t telegrams) { m_telegramsDelivered.fetch_add(telegrams, std::memory_order_relaxed); }
    // Counters of the channels' receive state machines.
    void CountCrcError() { m_crcErrors.fetch_add(1, std::memory_order_relaxed); }
    void CountFrameWithoutSlot() { m_framesWithoutSlot.fetch_add(1, std::memory_order_relaxed); }
    void CountOverlongFrame() { m_overlongFrames.fetch_add(1, std::memory_order_relaxed); }

private:
    // Posts with a slot: one reference per message, charged to the registration; a failed
    // post takes it back at once. Pool lock held.
    void PostWithSlot(CNotify& registration, UINT message, int index, LPARAM lParam);
    // TakeSlot when no slot was free: dead windows may still hold slots; gives those back and
    // looks again.
    int TakeSlotAfterSweep(int& cursor);
    // DeliverTelegram when there are registrations or a tap: under the pool lock.
    bool DeliverToListeners(int index, size_t dataLength, int channel);
    // Sweeps the registrations and brings the two flags below up to date. Pool lock held.
    void SweepLocked();

    std::mutex m_lock;  // the pool lock
    CSlotPool m_slots;
    CNotifyList m_registrations;
    int32_t m_moduleChannels[256];  // accessed through std::atomic_ref only
    std::atomic<int> m_freeze{0};
    ITelegramTap* m_tap = nullptr;  // under the pool lock
    // Written under the pool lock, read by the channels without it: is there a registration
    // for raw frames; is there any registration or a tap.
    std::atomic<bool> m_rawReceivers{false};
    std::atomic<bool> m_listeners{false};

    std::atomic<uint64_t> m_telegramsDelivered{0};
    std::atomic<uint64_t> m_crcErrors{0};
    std::atomic<uint64_t> m_framesWithoutSlot{0};
    std::atomic<uint64_t> m_overlongFrames{0};
    std::atomic<uint64_t> m_failedPosts{0};
    std::atomic<uint64_t> m_unmatchedFrees{0};
};

}  // namespace Devlink
