// PropTree::CPropTreeList: the list pane of a property tree. It paints every item through an
// off-screen bitmap (only the invalid part goes to the window, so scrolling and dragging do not
// flicker), scrolls in lines of 21 pixels, lets the user drag the column divider, expand and
// collapse items, toggle check boxes and move the focus with mouse and keys, and activates items
// for editing. Two modes, fixed before the window is created: 0 normal, 1 display-only (the
// selected item in one 16-pixel row, without scroll bar, mouse editing or scrolling).
//
// Threads: the user-interface thread. Ownership: a member of its CPropTree, which creates the
// window in its WM_CREATE; the pane owns its off-screen bitmap.
#pragma once

#include "platform/ui/Wnd.h"

namespace PropTree {

class CPropTree;

class CPropTreeList : public CWnd {
public:
    enum EMode : int { ModeNormal = 0, ModeDisplayOnly = 1 };

    // One scroll line, pixels.
    static constexpr LONG kScrollLine = 21;
    // Posted to the pane by MarkScrollbarStale (wParam, lParam 0): the range is brought up to date.
    static constexpr UINT kSettleScrollbarMessage = WM_USER + 127;

    CPropTreeList();
    ~CPropTreeList() override;

    // Creates the pane as child 100 of the tree window; non-zero on success.
    BOOL Create(const RECT& rect, CWnd* pParentWnd);
    void SetPropOwner(CPropTree* pProp) { m_pProp = pProp; }
    // The mode can be chosen only while the window does not exist; FALSE afterwards.
    BOOL SetMode(int nMode);
    int GetMode() const { return m_nMode; }

    // Range of the scroll offset from the items' heights (plus one root row), page = client
    // height + 1; keeps the offset inside the range and the divider inside the window.
    void UpdateScrollbar();
    // Items changed: the pane is invalidated and UpdateScrollbar runs once after a fill of many
    // items: when the pane paints, scrolls or is asked for its range, and for a pane on the
    // screen at the latest when the thread next handles its posted messages (before the paint).
    void MarkScrollbarStale();
    bool IsScrollbarStale() const { return m_bScrollbarStale; }
    // UpdateScrollbar when the range is stale.
    void SettleScrollbar();
    // Replaces the off-screen bitmap by one of exactly cx × cy pixels.
    void RecreateBackBuffer(int cx, int cy);
    // One line down, then the scroll bar is brought up to date.
    void LineDown();
    // Clears the focus when the focused item is no longer in the visible-item chain.
    void CheckVisibleFocus();
    // Takes `offset` (content pixels of the pane's top edge) clamped to the range, sets the
    // scroll bar, paints at once and invalidates. Display-only panes stay at offset 0.
    void ScrollTo(LONG offset);
    // Scroll range, content pixels (minimum 0; maximum as last computed by UpdateScrollbar).
    LONG GetScrollMin() const { return m_nScrollMin; }
    LONG GetScrollMax();
    // True while the column divider is being dragged.
    BOOL IsDragging() const { return m_bDragging; }
    // Paints the pane now (synchronously) and leaves it invalid for one more paint.
    void PaintNow();

    // Key messages of F1 to F8 pass without the pane's own pre-translation (the page's function
    // keys); all other messages get it.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& create) override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnSettleScrollbar(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool AcceptsInput() const;
    void ClickExpandBox(const CPoint& point);
    void ClickCheckBox(const CPoint& point);
    void ClickItem(const CPoint& point, LONG hit);
    void StartDividerDrag();
    // Inverts the 2-pixel drag line starting at x − 1, directly on the window.
    void InvertDragLine(LONG x);
    // Erases the drag line and ends the drag (capture released by the caller or already lost).
    void EndDrag();
    void WashOut(CDC& memory, const CRect& copy);

    int m_nMode = ModeNormal;
    CPropTree* m_pProp = nullptr;  // the owning tree, set when it creates the pane
    CBitmap m_BackBuffer;          // off-screen bitmap, created at the first WM_SIZE
    CSize m_BackBufferSize;        // pixels
    LONG m_nDragPos = 0;           // x of the drag line, client pixels
    BOOL m_bDragging = FALSE;
    LONG m_nScrollMin = 0;           // content pixels
    LONG m_nScrollMax = 0;           // content pixels
    bool m_bScrollbarStale = false;  // the range does not count the latest item changes yet
};

}  // namespace PropTree
