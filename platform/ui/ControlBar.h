// CControlBar: the base of the bars a frame window lays out along its edges (status bar, tool
// bars). The bar keeps its CBRS_* style apart from the window style, tells the frame its size
// (CalcFixedLayout, CalcDynamicLayout) and refreshes its items' state when the frame's idle
// update asks (WM_IDLEUPDATECMDUI, OnUpdateCmdUI with the frame as command target).
// Threads: UI thread. Ownership: as CWnd; the frame that lays the bar out does not own it.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CFrameWnd;

// Bar styles (kept by the bar, never in the window style).
#define CBRS_ALIGN_LEFT 0x1000u
#define CBRS_ALIGN_TOP 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_ALIGN_ANY 0xF000u
#define CBRS_BORDER_LEFT 0x0100u
#define CBRS_BORDER_TOP 0x0200u
#define CBRS_BORDER_RIGHT 0x0400u
#define CBRS_BORDER_BOTTOM 0x0800u
#define CBRS_BORDER_ANY 0x0F00u
#define CBRS_TOOLTIPS 0x0010u
#define CBRS_FLYBY 0x0020u
#define CBRS_SIZE_DYNAMIC 0x0004u
#define CBRS_SIZE_FIXED 0x0002u
#define CBRS_GRIPPER 0x00400000u
#define CBRS_ALL 0x0040FFFFu
#define CBRS_NOALIGN 0x00000000u
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01u
#define LM_HORZ 0x02u
#define LM_MRUWIDTH 0x04u
#define LM_HORZDOCK 0x08u
#define LM_VERTDOCK 0x10u
#define LM_LENGTHY 0x20u
#define LM_COMMIT 0x40u

// The class library's frame messages.
#define WM_SIZEPARENT 0x0361u
#define WM_SETMESSAGESTRING 0x0362u  // wParam string id, or lParam the text
#define WM_IDLEUPDATECMDUI 0x0363u   // wParam: disable commands nobody handles
#define WM_INITIALUPDATE 0x0364u

// What WM_PRINT / WM_PRINTCLIENT draw.
#define PRF_CHECKVISIBLE 0x0001u
#define PRF_NONCLIENT 0x0002u
#define PRF_CLIENT 0x0004u
#define PRF_ERASEBKGND 0x0008u
#define PRF_CHILDREN 0x0010u

#define AFX_IDW_STATUS_BAR 0xE801u
#define AFX_IDW_PANE_FIRST 0xE900u

class PLATFORM_API CControlBar : public CWnd {
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style & CBRS_ALL; }
    BOOL IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0; }

    // The bar's size along a horizontal (or vertical) edge; with `stretch` it spans the edge.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horizontal);
    // Size for `length` pixels along the edge (-1: as the mode says); the default takes the
    // fixed layout for LM_STRETCH and LM_HORZ of `mode`.
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // Refreshes the items' state from `target` (the frame).
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;

    // Border widths inside the bar, pixels: left, top, right, bottom.
    int m_cxLeftBorder = 0;
    int m_cyTopBorder = 0;
    int m_cxRightBorder = 0;
    int m_cyBottomBorder = 0;
    DWORD m_dwStyle = 0;  // CBRS_*

protected:
    // The client area less the borders the CBRS_BORDER_* styles draw.
    void CalcInsideRect(CRect& rect, BOOL horizontal) const;
    // Draws the CBRS_BORDER_* edges of the bar.
    void DrawBorders(CDC* dc, CRect& rect);
    // The frame the bar belongs to: its owner or parent when that is a frame.
    CFrameWnd* GetDockingFrame() const;

    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
