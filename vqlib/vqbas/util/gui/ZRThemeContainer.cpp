/*
 * Wraps a visual-style theme handle that is opened for a window, queried or drawn with, and closed
 * at the latest by the destructor. Without an open handle the colour queries and the drawing
 * methods report failure or a default, so callers can use them unconditionally. The border routine
 * builds on this class: it borrows the caller's theme or opens a temporary one, and paints only a
 * frame by clipping out the middle.
 */
#include "vqlib/vqbas/util/gui/ZRThemeContainer.h"

#include "platform/core/Unicode.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

CZRThemeContainer::~CZRThemeContainer()
{
    Close();
}

BOOL CZRThemeContainer::Open(CWnd* wnd, LPCTSTR className)
{
    // A second Open is refused, because overwriting the handle would leave the first one unclosed.
    // Call Close before opening another class.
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
        // Clearing the handle lets Close run again without effect, as the destructor does after an
        // explicit Close, and allows a new Open.
        m_hTheme = nullptr;
    }
}

BOOL CZRThemeContainer::GetColor(int part, int state, int property, COLORREF& color) const
{
    // Reading into a local leaves the caller's colour unchanged on failure. The overload below
    // relies on this to keep its white default.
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

BOOL CZRThemeContainer::DrawBackground(CDC* dc, const RECT& rect) const
{
    if (m_hTheme == nullptr || dc == nullptr || dc->GetSafeHdc() == nullptr)
        return FALSE;
    return ::DrawThemeBackground(m_hTheme, dc->GetSafeHdc(), 1, 1, &rect, nullptr) == S_OK ? TRUE : FALSE;
}

BOOL CZRThemeContainer::IsPartiallyTransparent() const
{
    return m_hTheme != nullptr && ::IsThemeBackgroundPartiallyTransparent(m_hTheme, 1, 1) ? TRUE : FALSE;
}

BOOL DrawParentBackground(CWnd* wnd, CDC* dc, const RECT* rect)
{
    if (wnd == nullptr || dc == nullptr || dc->GetSafeHdc() == nullptr)
        return FALSE;
    return ::DrawThemeParentBackground(wnd->GetSafeHwnd(), dc->GetSafeHdc(), rect) == S_OK ? TRUE : FALSE;
}

BOOL IsVisualThemeActive()
{
    return ::IsThemeActive();
}

void DrawThemedEditBorder(CDC* dc, CWnd* wnd, const RECT& rect, const CZRThemeContainer* theme)
{
    if (wnd == nullptr || !::IsWindow(wnd->GetSafeHwnd()))
        return;
    CZRThemeContainer ownTheme;
    // A container that was passed in without an open handle counts as none. The temporary theme
    // closes itself when the function returns, so it must be declared outside this block.
    if (theme == nullptr || !theme->IsOpen()) {
        if (!ownTheme.Open(wnd, "EDIT"))
            return;  // no visual style: the window keeps its own border
        theme = &ownTheme;
    }
    CDC* windowDc = nullptr;
    if (dc == nullptr) {
        windowDc = wnd->GetWindowDC();
        if (windowDc == nullptr)
            return;
        dc = windowDc;
    }
    CRect box(rect);
    if (box.IsRectEmpty())
        wnd->GetWindowRect(&box);
    // Window coordinates start at the window's own corner, so only the size is kept: (100, 50,
    // 300, 80) becomes (0, 0, 200, 30). The position of a rectangle given by the caller is dropped
    // in the same way.
    box.OffsetRect(-box.left, -box.top);

    const int saved = dc->SaveDC();
    CRect inner(box);
    inner.DeflateRect(::GetSystemMetrics(SM_CXEDGE), ::GetSystemMetrics(SM_CYEDGE));
    // Taking the middle out of the clip region protects the window's content from both paint
    // calls. With edges of 2 pixels, a 200 x 30 box keeps (2, 2, 198, 28) untouched.
    dc->ExcludeClipRect(&inner);
    if (theme->IsPartiallyTransparent())
        DrawParentBackground(wnd, dc, &box);
    theme->DrawBackground(dc, box);
    // Brings back the former clip region, which matters most when the context belongs to the
    // caller and is used for further drawing.
    dc->RestoreDC(saved);

    // Only a context fetched here is released; one passed in stays with its owner.
    if (windowDc != nullptr)
        wnd->ReleaseDC(windowDc);
}
