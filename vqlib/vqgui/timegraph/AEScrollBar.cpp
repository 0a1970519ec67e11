/*
 * Turns scroll messages that the parent reflects back into a new position, and reports that
 * position to the parent as a posted message. The bar moves itself first, so the parent only has
 * to follow. Colour requests are answered with one brush that lives as long as the control.
 */
#include "vqlib/vqgui/timegraph/AEScrollBar.h"

#include "vqlib/vqgui/timegraph/GraphMessages.h"

BEGIN_MESSAGE_MAP(CAEScrollBar, CScrollBar)
ON_WM_HSCROLL_REFLECT()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CAEScrollBar::CAEScrollBar()
{
    m_brush.CreateSolidBrush(0x868686);
}

CAEScrollBar::~CAEScrollBar() = default;

void CAEScrollBar::HScroll(UINT code, UINT pos)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    GetScrollInfo(&info, SIF_ALL);
    int position = info.nPos;
    switch (code) {
    case SB_LINELEFT:
        position = info.nPos - 1;
        break;
    case SB_LINERIGHT:
        position = info.nPos + 1;
        break;
    case SB_PAGELEFT:
        position = info.nPos - static_cast<int>(info.nPage);
        break;
    case SB_PAGERIGHT:
        position = info.nPos + static_cast<int>(info.nPage);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        position = static_cast<int>(pos);
        break;
    case SB_LEFT:
        position = 0;
        break;
    case SB_RIGHT:
        position = info.nMax;
        break;
    default:
        return;  // end of scrolling
    }
    // Only the position is written back, so range and page size stay as they were.
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(&info, TRUE);
    // The position is read back because SetScrollInfo limits it to the range; stepping left at the
    // minimum posts the minimum.
    const int now = GetScrollPos();
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_SETSCROLLPOS, static_cast<WPARAM>(now), 0);
}

HBRUSH CAEScrollBar::CtlColor(CDC*, UINT)
{
    return static_cast<HBRUSH>(m_brush);
}
