/*
 * Paints a hooked page and the static and button controls on it with one brush, so that they share
 * a background. The brush has the system's button-face colour until Attach succeeds, then it is
 * white. Messages not answered here go on to the base hook.
 */
#include "proxy/relaysetup/gui/BkgndHook.h"

#include "platform/core/Window.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Themes.h"
#include "platform/ui/UserApi.h"

#include <cstring>

CBkgndHook::CBkgndHook() : m_Color(::GetSysColor(COLOR_BTNFACE))
{
    m_Brush.CreateSolidBrush(m_Color);
}

CBkgndHook::~CBkgndHook() = default;

BOOL CBkgndHook::Attach(CWnd* page)
{
    if (page == nullptr || page->GetSafeHwnd() == nullptr || !HookWindow(page))
        return FALSE;
    m_Color = RGB(255, 255, 255);
    m_Brush.DeleteObject();
    m_Brush.CreateSolidBrush(m_Color);
    return TRUE;
}

LRESULT CBkgndHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(GetHookedWindow(), &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(m_Brush.GetSafeHandle()));
        // A nonzero result tells Windows that the background is already erased.
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        char className[32] = {};
        ::GetClassName(reinterpret_cast<HWND>(lParam), className, sizeof(className));
        // Read-only and disabled edit fields also send WM_CTLCOLORSTATIC; they keep their usual
        // background, as do buttons when themes are on.
        const bool edit = ::strcasecmp(className, "Edit") == 0;
        const bool button = message == WM_CTLCOLORBTN || ::strcasecmp(className, "Button") == 0;
        if (!edit && (!button || !::IsAppThemed())) {
            ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(m_Brush.GetSafeHandle());
        }
        break;
    }
    default:
        break;
    }
    return CZRWindowHook::WindowProc(message, wParam, lParam);
}
