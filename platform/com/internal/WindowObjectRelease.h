// The last Release of an automation object that is also a window (a control, a property page):
// the window is destroyed while the whole object still exists; the object then deletes itself.
// On the object's user-interface thread.
#pragma once

#include "platform/ui/Wnd.h"

#include <atomic>

namespace platform::com::detail {

// Drops one reference of `references`; at the last one destroys the object's window. The
// references left: at 0 the caller deletes the object.
template <class WindowObject>
ULONG ReleaseWindowObject(WindowObject& object, std::atomic<ULONG>& references)
{
    const ULONG left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        // Handlers that run while the window goes may take and drop references of their own.
        references.store(1, std::memory_order_relaxed);
        if (object.m_hWnd != nullptr && ::IsWindow(object.m_hWnd))
            object.DestroyWindow();
    }
    return left;
}

}  // namespace platform::com::detail
