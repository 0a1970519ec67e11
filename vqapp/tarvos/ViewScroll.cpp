/*
 * Keeps a window's scroll bars and the page windows on it in step. Fit measures the pages with
 * ViewExtent and turns the result into the range of each bar; OnScroll turns a bar's message into
 * a wanted position and hands it to ScrollTo. Windows limits the position to the range, so the
 * code reads it back and moves the content by the difference that really came about.
 */
#include "vqapp/tarvos/ViewScroll.h"

#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/base/Module.h"

#include <algorithm>

namespace {

// The space views keep to the right and bottom edges, as to the left edge (x 10).
constexpr int kViewScrollMargin = 10;
// One line of the arrows, in pixels.
constexpr int kViewScrollLine = 20;

}  // namespace

CRect CViewScroll::ViewExtent() const
{
    CRect extent(0, 0, 0, 0);
    if (m_window.GetSafeHwnd() == nullptr)
        return extent;
    const CPoint origin(m_window.GetScrollPos(SB_HORZ), m_window.GetScrollPos(SB_VERT));
    for (POSITION pos = CModule::m_wndList.GetHeadPosition(); pos != nullptr;) {
        CWnd* page = CModule::m_wndList.GetNext(pos);
        // The list is shared by all modules, so windows already destroyed and pages on another
        // parent are passed over.
        if (page == nullptr || !::IsWindow(page->GetSafeHwnd()) ||
            ::GetParent(page->GetSafeHwnd()) != m_window.GetSafeHwnd())
            continue;
        CRect place;
        page->GetWindowRect(&place);
        m_window.ScreenToClient(&place);
        // Adding the scroll position makes the result independent of scrolling: a page at client y
        // -40 with the bar at 100 lies at content y 60.
        place.OffsetRect(origin);
        place.right += kViewScrollMargin;
        place.bottom += kViewScrollMargin;
        extent.UnionRect(&extent, &place);
    }
    return extent;
}

void CViewScroll::Home()
{
    if (m_window.GetSafeHwnd() == nullptr)
        return;
    for (const int bar : {SB_HORZ, SB_VERT}) {
        // The content must scroll back while the old range still stands. Clearing the range first
        // would reset the position to 0, ScrollTo would see no difference and the pages would stay
        // displaced.
        ScrollTo(bar, 0);
        SCROLLINFO none{};
        none.cbSize = sizeof none;
        none.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        m_window.SetScrollInfo(bar, &none, TRUE);
    }
}

void CViewScroll::Fit(bool freeScreen)
{
    if (m_window.GetSafeHwnd() == nullptr)
        return;
    if (!freeScreen) {
        Home();
        return;
    }
    if (m_fitting)
        return;
    m_fitting = true;
    const CRect extent = ViewExtent();
    // A bar takes a strip of the client area, which may make the other one needed: twice.
    for (int pass = 0; pass < 2; ++pass) {
        CRect client;
        m_window.GetClientRect(&client);
        const int sizes[2] = {client.Width(), client.Height()};
        const int ends[2] = {extent.right, extent.bottom};
        const int bars[2] = {SB_HORZ, SB_VERT};
        for (int i = 0; i < 2; ++i) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMin = 0;
            // With an extent of 1000 and a client width of 800, the range is 0 to 999 and the page
            // 800, so the last position is 200 and shows pixels 200 to 999. An extent that fits
            // gives an empty range, which hides the bar.
            info.nMax = ends[i] > sizes[i] ? ends[i] - 1 : 0;
            info.nPage = ends[i] > sizes[i] ? static_cast<UINT>(std::max(1, sizes[i])) : 0;
            const int before = m_window.GetScrollPos(bars[i]);
            const int after = m_window.SetScrollInfo(bars[i], &info, TRUE) ? m_window.GetScrollPos(bars[i]) : before;
            if (after != before) {
                // The range took the position back: the content follows it.
                if (bars[i] == SB_HORZ)
                    m_window.ScrollWindow(before - after, 0);
                else
                    m_window.ScrollWindow(0, before - after);
            }
        }
    }
    m_fitting = false;
}

void CViewScroll::OnScroll(int bar, UINT code)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (m_window.GetSafeHwnd() == nullptr || !m_window.GetScrollInfo(bar, &info))
        return;
    int position = info.nPos;
    switch (code) {
    case SB_LINEUP:
        position -= kViewScrollLine;
        break;
    case SB_LINEDOWN:
        position += kViewScrollLine;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        // Beyond the last reachable position; ScrollTo ends at nMax - nPage + 1.
        position = info.nMax;
        break;
    default:
        return;
    }
    ScrollTo(bar, position);
}

void CViewScroll::ScrollTo(int bar, int position)
{
    const int before = m_window.GetScrollPos(bar);
    m_window.SetScrollPos(bar, position, TRUE);
    // Near the end the step shrinks: from 190 a line down asks for 210, the bar stops at 200 and
    // the content moves by 10.
    const int after = m_window.GetScrollPos(bar);
    if (after == before)
        return;
    if (bar == SB_HORZ)
        m_window.ScrollWindow(before - after, 0);
    else
        m_window.ScrollWindow(0, before - after);
    m_window.UpdateWindow();
}
