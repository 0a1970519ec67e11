// Scroll-bar controls (CScrollBar): windows of the built-in class "ScrollBar" drawn by a Qt
// widget. They answer SBM_* (the SB_CTL scroll calls) and notify their parent with
// WM_HSCROLL/WM_VSCROLL.
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_SCROLLBAR "ScrollBar"

#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u

class PLATFORM_API CScrollBar : public CWnd {
public:
    static CScrollBar* PASCAL FromHandle(HWND hwnd);
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void GetScrollRange(LPINT minPos, LPINT maxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, minPos, maxPos); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
    }
    void ShowScrollBar(BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
    BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE)
    {
        ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
        return TRUE;
    }
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const
    {
        info->fMask = mask;
        return ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
    int GetScrollLimit() const;
};
