#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

#include "platform/core/Unicode.h"
#include "platform/ui/GdiObjects.h"

CZRThemeContainer::~CZRThemeContainer()
{
    Close();
}

BOOL CZRThemeContainer::Open(CWnd* wnd, LPCTSTR className)
{
    if (m_hTheme != nullptr || wnd == nullptr || !::IsWindow(wnd->GetSafeHwnd()))
        return FALSE;
    const std::u16string wide = platform::Utf8ToUtf16(className != nullptr ? className : "");
    m_hTheme = ::OpenThemeData(wnd->GetSafeHwnd(), wide.c_str());
    return m_hTheme != nullptr ? TRUE : FALSE;
}

void CZRThemeContainer::Close()
{
    if (m_hTheme != nullptr) {
        ::CloseThemeData(m_hTheme);
        m_hTheme = nullptr;
    }
}

BOOL CZRThemeContainer::GetColor(int part, int state, int property, COLORREF& color) const
{
    COLORREF read = 0;
    if (m_hTheme == nullptr || ::GetThemeColor(m_hTheme, part, state, property, &read) != S_OK)
        return FALSE;
    color = read;
    return TRUE;
}

COLORREF CZRThemeContainer::GetColor(int part, int state, int property) const
{
    COLORREF color = RGB(255, 255, 255);
    GetColor(part, state, property, color);
    return color;
}

BOOL CZRThemeContainer::IsThemed() const
{
    return m_hTheme != nullptr && ::IsAppThemed() && ::IsThemeActive() ? TRUE : FALSE;
}

BOOL CZRThemeContainer::IsAppThemed()
{
    return ::IsAppThemed();
}
