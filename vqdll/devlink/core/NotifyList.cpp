/*
 * Keeps account of which window registration holds how many references to each receive slot.
 * Charge and Discharge move the per-slot count and the total together, and each release made here
 * follows a Discharge, so this account and the slot counts fall in step. A removed registration
 * with references still out moves to the retired list, where Free and Sweep still find it.
 */
#include "vqdll/devlink/core/NotifyList.h"

#include "platform/core/Window.h"

#include <algorithm>

namespace Devlink {

CNotify::CNotify(HWND hwnd, DWORD mask, int address)
    : m_hwnd(hwnd), m_mask(mask), m_address(address), m_held(std::make_unique<uint8_t[]>(kSlotCount))
{
}

void CNotify::Charge(int slot)
{
    ++m_held[slot];
    ++m_heldTotal;
}

void CNotify::Discharge(int slot)
{
    --m_held[slot];
    --m_heldTotal;
}

CNotifyList::CNotifyList(ReleaseSlot release) : m_release(std::move(release)) {}

// A window may have one registration per address: with 5 and -1 it matches a telegram from 5
// twice. For mask 0 the result is kRemoved even when nothing matched.
CNotifyList::Result CNotifyList::Update(HWND hwnd, DWORD mask, int address,
                                        const std::function<void(int countAfter)>& onRemoved)
{
    if (mask != 0) {
        for (const std::unique_ptr<CNotify>& registration : m_active) {
            if (registration->Window() == hwnd && registration->Address() == address) {
                // Only the mask changes, so references already charged stay with the registration.
                registration->SetMask(mask);
                return {Change::kMaskChanged, static_cast<int>(m_active.size())};
            }
        }
        m_active.push_back(std::make_unique<CNotify>(hwnd, mask, address));
        return {Change::kAdded, static_cast<int>(m_active.size())};
    }
    for (auto it = m_active.begin(); it != m_active.end();) {
        CNotify& registration = **it;
        if (registration.Window() != hwnd || (address != kAllAddresses && registration.Address() != address)) {
            ++it;
            continue;
        }
        // Moved out first, because erase would destroy the registration together with its held
        // counts.
        std::unique_ptr<CNotify> removed = std::move(*it);
        it = m_active.erase(it);
        if (onRemoved)
            onRemoved(static_cast<int>(m_active.size()));
        // A live window may still be reading (or have yet to read) what it was sent; it frees
        // that itself. A dead window never will: its messages went with it.
        if (!IsWindow(hwnd))
            GiveBackAll(*removed);
        if (removed->HeldTotal() > 0)
            m_retired.push_back(std::move(removed));
    }
    return {Change::kRemoved, static_cast<int>(m_active.size())};
}

bool CNotifyList::HasMaskBit(DWORD maskBit) const
{
    return std::any_of(m_active.begin(), m_active.end(),
                       [&](const std::unique_ptr<CNotify>& r) { return (r->Mask() & maskBit) != 0; });
}

// The fallback is the first holder found, active ones before retired. GetWindowThreadProcessId
// returns 0 for a window that is gone, so such a holder can only be the fallback.
bool CNotifyList::Free(int slot, DWORD threadId)
{
    CNotify* oldest = nullptr;
    for (auto* list : {&m_active, &m_retired}) {
        for (const std::unique_ptr<CNotify>& registration : *list) {
            if (registration->Held(slot) == 0)
                continue;
            if (GetWindowThreadProcessId(registration->Window(), nullptr) == threadId) {
                registration->Discharge(slot);
                m_release(slot);
                return true;
            }
            if (!oldest)
                oldest = registration.get();
        }
    }
    if (!oldest)
        return false;
    oldest->Discharge(slot);
    m_release(slot);
    return true;
}

void CNotifyList::Sweep()
{
    for (const std::unique_ptr<CNotify>& registration : m_active) {
        // The dead window's entry stays in the active list; only Update and Clear remove entries
        // there.
        if (registration->HeldTotal() > 0 && !IsWindow(registration->Window()))
            GiveBackAll(*registration);
    }
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if ((*it)->HeldTotal() > 0 && !IsWindow((*it)->Window()))
            GiveBackAll(**it);
        if ((*it)->HeldTotal() == 0)
            it = m_retired.erase(it);
        else
            ++it;
    }
}

void CNotifyList::Clear()
{
    for (auto* list : {&m_active, &m_retired}) {
        for (const std::unique_ptr<CNotify>& registration : *list)
            GiveBackAll(*registration);
        list->clear();
    }
}

void CNotifyList::GiveBackAll(CNotify& registration)
{
    // Stops once the total is 0: with one reference to slot 3 and two to slot 7, slots above 7 are
    // not looked at.
    for (int slot = 0; slot < kSlotCount && registration.HeldTotal() > 0; ++slot) {
        while (registration.Held(slot) > 0) {
            registration.Discharge(slot);
            m_release(slot);
        }
    }
}

}  // namespace Devlink
