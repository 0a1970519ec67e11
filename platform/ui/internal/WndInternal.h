// Links between the window backend and the CWnd layer (private to libplatform_ui).
// UI thread (or the window's owner thread) only.
#pragma once

#include "platform/core/Types.h"

#include <typeinfo>

class CWnd;

namespace platform::ui::detail {

// A CWnd waiting in CWnd::CreateEx on this thread takes the new window (subclassing it to
// its message map). Returns true when one did.
bool AttachPendingWnd(HWND hwnd);

// Runs PreTranslateMessage from the window of a key message up to its top-level window;
// true when one of them handled it (the key is then not delivered).
bool PreTranslateInput(MSG& msg);

// The window object of a handle as type T: the attached object when it is one, else a
// temporary T wrapper of this thread (kept by the layer, never deleted by the caller).
CWnd* WindowObjectAs(HWND hwnd, const std::type_info& type, CWnd* (*make)(), bool (*isType)(CWnd*));
template <class T>
T* WindowObject(HWND hwnd)
{
    return static_cast<T*>(WindowObjectAs(
        hwnd, typeid(T), []() -> CWnd* { return new T(); },
        [](CWnd* wnd) { return dynamic_cast<T*>(wnd) != nullptr; }));
}

// The window whose UpdateData runs on this thread (null when none): control notifications
// (WM_COMMAND from a control) to it are ignored meanwhile, so a field refilled by the data
// exchange is never taken for the user's input.
HWND& LockoutNotifyWindow();

}  // namespace platform::ui::detail
