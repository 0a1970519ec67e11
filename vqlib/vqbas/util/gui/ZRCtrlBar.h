// CZRCtrlBar: the control-bar base of the tool programs' bars. Docked on one edge of the frame,
// it has a 6-pixel sizing strip on its edge facing the frame's centre; dragging the strip moves
// an inverted tracking line over the frame (the frame's update lock) with the cursor confined
// to a sensible range, and the release sets the bar's width (docked left or right) or height
// (docked top or bottom) for the frame's next layout. A lost capture (another window taking
// the mouse) ends the drag without change. The bar paints through a memory context filled with
// the theme's bar background and leaves the content to DrawBar; subclasses get hooks for
// creation, destruction, sizing and focus.
// Threads: UI thread. Ownership: as CWnd; the frame lays the bar out but does not own it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/ControlBar.h"

class CZRCtrlBar : public CControlBar {
public:
    CZRCtrlBar();
    ~CZRCtrlBar() override;

    // Width (docked left or right) and height (docked top or bottom) of the bar, pixels.
    int m_nBarWidth;
    int m_nBarHeight;
    int m_bTracking = 0;  // the sizing strip is being dragged
    int m_bSizable = 1;   // 0: no sizing strip
    CRect m_rectTracker;  // the sizing strip, then the tracking line (bar client coordinates)

    void SetSizable(BOOL sizable) { m_bSizable = sizable ? 1 : 0; }

    // Height along a horizontal edge (width 32767), or width along a vertical edge (height
    // 32767), borders included.
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    // One command record for the whole bar (AFX_IDW_STATUS_BAR): the bar's own update handler,
    // else the target's, never disabling for a missing handler.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    // CreateEx with control style 0x800, an empty rectangle and the id.
    virtual BOOL Create(CWnd* parent, DWORD style, UINT id);
    // The window (no class, no title) with the style's bar bits as bar style, then OnCreateBar;
    // TRUE when both succeed. `ctrlStyle` is not used.
    virtual BOOL CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const CRect& rect, UINT id);
    virtual BOOL OnCreateBar(CWnd* parent);
    // On WM_DESTROY, before the window's own handling.
    virtual void OnDestroyBar() {}
    // On WM_SIZE with the area inside the borders.
    virtual void OnSizeBar(CRect& inside, BOOL horizontal);
    // On WM_SETFOCUS, after the window's own handling.
    virtual void OnSetFocusBar(CWnd* previous);
    // The bar's content, drawn into a memory context filled with the bar background.
    virtual void DrawBar(CDC* dc, CRect& client);
    // Whether DrawBar paints every pixel of the client area itself, so that the memory context
    // needs no fill first (false here).
    virtual bool DrawBarCoversClient() const { return false; }

protected:
    // Which edge the bar sits on with a sizing strip (the four style combinations of align and
    // inner border); kNone for other styles, which have no strip.
    enum Dock { kNone, kLeft, kTop, kRight, kBottom };
    Dock GetSizingDock() const;

    void StartTracking();
    void StopTracking(BOOL apply);
    // Inverts the rectangle (bar client coordinates) on the frame through its update lock.
    void OnInvertTracker(const CRect& rect);

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnNcLButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* wnd);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pLockedFrame = nullptr;  // the window whose update lock the drag holds
};
