// CNotifyList: the registrations of windows for telegrams and channel events, and the slot
// references that each registration holds.
//
// Every message posted with a slot adds one reference, charged to the registration it was
// posted for; FreeBuffer gives one back, charged off a registration that holds the slot
// (preferably one whose window belongs to the calling thread, as the receiver's handler runs
// there). So a registration knows exactly which references are still out:
//   - removed while its window is gone: its messages were dropped with the window, so its
//     references are given back at once;
//   - removed while its window lives: the window may still read and free what it was sent, so
//     the registration is kept aside ("retired") until those are freed or the window is gone;
//   - a window destroyed without removing its registrations: its references are given back
//     by the next sweep.
// Nothing is taken from another receiver or from a channel filling a slot.
//
// Not thread-safe: every call is made under the receive pool's lock. Owned by CReceivePool.
#pragma once

#include "vqdll/devlink/core/SlotPool.h"

#include <functional>
#include <memory>
#include <vector>

namespace Devlink {

// One registration (a window, the message kinds it wants, the module address or -1).
class CNotify {
public:
    CNotify(HWND hwnd, DWORD mask, int address);

    HWND Window() const { return m_hwnd; }
    DWORD Mask() const { return m_mask; }
    int Address() const { return m_address; }
    void SetMask(DWORD mask) { m_mask = mask; }
    // Telegrams from `source` are for this registration.
    bool Wants(DWORD maskBit, int source) const
    {
        return (m_mask & maskBit) != 0 && (m_address == kAllAddresses || m_address == source);
    }

    // References held: messages posted with the slot and not freed yet.
    int Held(int slot) const { return m_held[slot]; }
    int HeldTotal() const { return m_heldTotal; }
    void Charge(int slot);
    void Discharge(int slot);

private:
    HWND m_hwnd;
    DWORD m_mask;
    int m_address;
    std::unique_ptr<uint8_t[]> m_held;  // per slot; at most 2 (a raw and a telegram message)
    int m_heldTotal = 0;
};

class CNotifyList {
public:
    // Gives back one reference of a slot (the pool does the counting).
    using ReleaseSlot = std::function<void(int slot)>;

    explicit CNotifyList(ReleaseSlot release);
    CNotifyList(const CNotifyList&) = delete;
    CNotifyList& operator=(const CNotifyList&) = delete;

    enum class Change { kAdded, kMaskChanged, kRemoved };
    struct Result {
        Change change;
        int count;  // registrations after the change (for the log)
    };
    // mask != 0: replaces the mask of the registration with exactly this window and address,
    // or appends one. mask == 0: removes the window's registrations of `address` (all of them
    // for -1); `onRemoved` is told each removal (registrations left after it).
    Result Update(HWND hwnd, DWORD mask, int address, const std::function<void(int countAfter)>& onRemoved);

    // Registrations in order of creation (retired ones are not listed).
    const std::vector<std::unique_ptr<CNotify>>& Registrations() const { return m_active; }
    bool HasMaskBit(DWORD maskBit) const;

    // A receiver gives one reference of `slot` back; the registration charged is one holding
    // the slot whose window belongs to `threadId` if there is one, else the oldest holding it.
    // False when no registration holds the slot (nothing is given back).
    bool Free(int slot, DWORD threadId);

    // Gives back what registrations of dead windows hold and drops retired registrations that
    // hold nothing more.
    void Sweep();

    // Removes everything (library unload); references held are given back.
    void Clear();

private:
    void GiveBackAll(CNotify& registration);

    ReleaseSlot m_release;
    std::vector<std::unique_ptr<CNotify>> m_active;
    std::vector<std::unique_ptr<CNotify>> m_retired;
};

}  // namespace Devlink
