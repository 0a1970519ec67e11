/*
 * Turns a window's edges into position and size; without a live window the record stays at its
 * default.
 */
#include "tools/manager/ManagerWindowRect.h"

CZRWndPosition CaptureWindowRect(const CWnd* window)
{
    if (window == nullptr || !::IsWindow(window->GetSafeHwnd()))
        return CZRWndPosition();
    RECT rect{};
    window->GetWindowRect(&rect);
    return CZRWndPosition(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}
