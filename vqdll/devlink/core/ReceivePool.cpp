/*
 * Joins the slots, the registrations and the flags that channels read without the lock. A complete
 * frame passes DeliverRaw first, which may move decoding to a copy; a good telegram then goes to
 * the tap, the address table and the matching windows. Each message posted with a slot carries a
 * reference that comes back through FreeBuffer or a sweep. The lock is not recursive, so code
 * holding it must not call a method that takes it.
 */
#include "vqdll/devlink/core/ReceivePool.h"

#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "vqdll/devlink/core/DevlinkLog.h"

#include <cstring>

namespace Devlink {

namespace {

unsigned HandleText(HWND hwnd)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(hwnd));
}

}  // namespace

// The lambda releases into m_slots, which is declared before m_registrations and so is destroyed
// after it.
CReceivePool::CReceivePool() : m_registrations([this](int slot) { m_slots.Release(slot); })
{
    for (int32_t& entry : m_moduleChannels)
        entry = -1;
}

CReceivePool::~CReceivePool()
{
    std::lock_guard lock(m_lock);
    m_registrations.Clear();
}

void CReceivePool::Notify(HWND hwnd, DWORD mask, int address)
{
    LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "CDevlinkApp::Notify(hWnd=0x%p, dwNotify=%#x, address=%d) called",
            static_cast<void*>(hwnd), static_cast<unsigned>(mask), address);
    std::lock_guard lock(m_lock);
    const CNotifyList::Result result = m_registrations.Update(hwnd, mask, address, [&](int countAfter) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "removing 0x%X [%d]...", HandleText(hwnd), countAfter);
    });
    if (result.change == CNotifyList::Change::kAdded) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "adding 0x%X [%d] {dwNotify: 0x%X, address: %d}...", HandleText(hwnd),
                result.count, static_cast<unsigned>(mask), address);
    }
    SweepLocked();
}

// Must follow each change to the registrations or the tap: with a stale false flag, channels would
// stay on the path without the lock and the new receiver would get nothing.
void CReceivePool::SweepLocked()
{
    m_registrations.Sweep();
    m_rawReceivers.store(m_registrations.HasMaskBit(kNotifyRawData), std::memory_order_release);
    m_listeners.store(!m_registrations.Registrations().empty() || m_tap, std::memory_order_release);
}

void CReceivePool::FreeBuffer(UINT index)
{
    if (index >= static_cast<UINT>(kSlotCount))
        return;
    std::lock_guard lock(m_lock);
    if (!m_registrations.Free(static_cast<int>(index), GetCurrentThreadId()))
        m_unmatchedFrees.fetch_add(1, std::memory_order_relaxed);
}

int CReceivePool::UsedSlots()
{
    std::lock_guard lock(m_lock);
    SweepLocked();
    return m_slots.UsedCount();
}

int CReceivePool::ReferenceCount(int index) const
{
    if (index < 0 || index >= kSlotCount)
        return 0;
    return m_slots.CountOf(index);
}

double CReceivePool::GetWorkload()
{
    // UsedSlots takes the lock itself. The cast comes first to avoid integer division: 1024 of
    // 4096 slots give 25.0.
    return static_cast<double>(UsedSlots()) / kSlotCount * 100.0;
}

int CReceivePool::ChannelOf(int address) const
{
    if (address < 0 || address > 255)
        return -1;
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(m_moduleChannels[address])).load(std::memory_order_relaxed);
}

void CReceivePool::ForgetChannel(int channel)
{
    for (int32_t& entry : m_moduleChannels) {
        // Set again for each entry, because a failed exchange overwrites it with the value found.
        // The exchange leaves alone an entry that another channel has just written.
        int32_t expected = channel;
        std::atomic_ref<int32_t>(entry).compare_exchange_strong(expected, -1, std::memory_order_relaxed);
    }
}

void CReceivePool::SetTap(ITelegramTap* tap)
{
    std::lock_guard lock(m_lock);
    m_tap = tap;
    SweepLocked();
}

ReceiveStats CReceivePool::Stats() const
{
    ReceiveStats stats;
    stats.telegramsDelivered = m_telegramsDelivered.load(std::memory_order_relaxed);
    stats.crcErrors = m_crcErrors.load(std::memory_order_relaxed);
    stats.framesWithoutSlot = m_framesWithoutSlot.load(std::memory_order_relaxed);
    stats.overlongFrames = m_overlongFrames.load(std::memory_order_relaxed);
    stats.failedPosts = m_failedPosts.load(std::memory_order_relaxed);
    stats.unmatchedFrees = m_unmatchedFrees.load(std::memory_order_relaxed);
    return stats;
}

int CReceivePool::PostToMask(DWORD maskBit, UINT message, WPARAM wParam, LPARAM lParam)
{
    const platform::DeferredPostWakeups wakeups;  // the receivers wake after the lock is released
    std::lock_guard lock(m_lock);
    int posted = 0;
    // Addresses are not compared and no slot is charged; a window with two matching registrations
    // gets the message twice.
    for (const std::unique_ptr<CNotify>& registration : m_registrations.Registrations()) {
        if (!(registration->Mask() & maskBit))
            continue;
        if (PostMessage(registration->Window(), message, wParam, lParam))
            ++posted;
        else
            m_failedPosts.fetch_add(1, std::memory_order_relaxed);
    }
    return posted;
}

int CReceivePool::TakeSlotAfterSweep(int& cursor)
{
    std::lock_guard lock(m_lock);
    SweepLocked();
    // Can still give -1: live windows may hold every slot, or another channel may take a freed one
    // first, as Take needs no lock.
    return m_slots.Take(cursor);
}

void CReceivePool::ReleaseChannelReference(int index)
{
    m_slots.Release(index);
}

void CReceivePool::PostWithSlot(CNotify& registration, UINT message, int index, LPARAM lParam)
{
    // Counted and charged before the post, so a queued message is never without its reference; a
    // failed post undoes both.
    m_slots.AddRef(index);
    registration.Charge(index);
    const WPARAM wParam = reinterpret_cast<WPARAM>(m_slots.Slot(index) + kSlotIndexOffset);
    if (PostMessage(registration.Window(), message, wParam, lParam))
        return;
    registration.Discharge(index);
    m_slots.Release(index);
    m_failedPosts.fetch_add(1, std::memory_order_relaxed);
}

int CReceivePool::DeliverRaw(int index, size_t frameLength, int& cursor)
{
    // Without raw receivers (the common case) no lock is taken: a registration that comes
    // while this frame is under way counts as coming after it.
    if (!m_rawReceivers.load(std::memory_order_acquire))
        return index;
    const platform::DeferredPostWakeups wakeups;  // the receivers wake after the lock is released
    std::lock_guard lock(m_lock);
    // Asked again under the lock, since the last raw receiver may have gone after the flag was
    // read.
    if (!m_registrations.HasMaskBit(kNotifyRawData))
        return index;
    // Raw receivers read the frame as it arrived while the telegram is decoded elsewhere.
    int copy = m_slots.Take(cursor);
    if (copy < 0) {
        SweepLocked();
        copy = m_slots.Take(cursor);
    }
    BYTE* raw = m_slots.Slot(index);
    // Only the frame is copied, so the copy keeps the count and index that Take gave it. Without a
    // copy the raw receivers are still served and -1 is returned.
    if (copy >= 0)
        std::memcpy(m_slots.Slot(copy) + kSlotFrameOffset, raw + kSlotFrameOffset, frameLength);
    raw[kSlotFreezeOffset] = m_freeze.load() != 0 ? 1 : 0;
    for (const std::unique_ptr<CNotify>& registration : m_registrations.Registrations()) {
        if (registration->Mask() & kNotifyRawData)
            PostWithSlot(*registration, WM_MODULERAWDATA, index, static_cast<LPARAM>(frameLength + 3));
    }
    m_slots.Release(index);  // the channel is done with the frame as it arrived
    return copy;
}

bool CReceivePool::DeliverToListeners(int index, size_t dataLength, int channel)
{
    BYTE* slot = m_slots.Slot(index);
    const BYTE source = slot[kSlotFrameOffset + 1];
    const Delivery delivery = DeliveryFor(slot[kSlotFrameOffset]);
    // Counted from the slot index: 3 bytes before the telegram, its first 3 bytes and the data, so
    // 8 data bytes give 14. The log dump starts at the telegram and takes 11.
    const LPARAM lParam = static_cast<LPARAM>(dataLength + 6);
    // The receivers wake after the lock is released: a woken receiver frees its slot under it.
    const platform::DeferredPostWakeups wakeups;
    std::lock_guard lock(m_lock);
    bool handedOut = false;
    if (m_tap) {
        m_tap->Update(slot + kSlotIndexOffset, static_cast<int>(lParam));
        handedOut = true;
    }
    LOG_DUMP(g_pLogDevlink, DEVLINK_LEVEL_DATA, slot + kSlotFrameOffset, static_cast<DWORD>(dataLength + 3),
             "--> Data received");
    // The source is a byte, so it stays within the 256 entries. The store is atomic because
    // ChannelOf reads without the lock.
    std::atomic_ref<int32_t>(m_moduleChannels[source]).store(channel, std::memory_order_relaxed);
    for (const std::unique_ptr<CNotify>& registration : m_registrations.Registrations()) {
        if (registration->Wants(delivery.maskBit, source)) {
            PostWithSlot(*registration, delivery.message, index, lParam);
            // Set even when the post failed; false is kept for a slot that was offered to nobody,
            // which the channel may release with a plain store.
            handedOut = true;
        }
    }
    m_telegramsDelivered.fetch_add(1, std::memory_order_relaxed);
    return handedOut;
}

}  // namespace Devlink
