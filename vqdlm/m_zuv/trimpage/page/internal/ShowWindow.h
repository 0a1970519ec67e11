// Showing or hiding a child window of the page that may not have been created.
#pragma once

#include "platform/ui/Wnd.h"

namespace Trimpage {

inline void Show(CWnd& wnd, bool show)
{
    if (wnd.GetSafeHwnd())
        wnd.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace Trimpage
