// How the configurator's pages tell their parent that they changed the model: the utility
// notification (WM_USER_CTRLNOTIFY with a CZRCtrlNotify record) with code 202 and the changed
// model object as its value. UI thread.
#pragma once

#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

namespace RelaySetup {

inline constexpr int kNotifyModelChanged = 202;

// Sends the notification of `page` about `changed` to the page's parent.
inline void NotifyModelChanged(CWnd* page, const void* changed)
{
    CWnd* parent = page->GetParent();
    if (parent == nullptr)
        return;
    CZRCtrlNotify record(page, kNotifyModelChanged, reinterpret_cast<LPARAM>(changed));
    parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&record));
}

}  // namespace RelaySetup
