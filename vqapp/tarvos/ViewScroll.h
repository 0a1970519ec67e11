// CViewScroll: the control window's scroll bars on a free screen whose views reach beyond the
// window's client area (a screen smaller than the one the views were arranged on). The views keep
// their places; the bars scroll the window's content, so that every view can be brought into
// sight and read as a whole. The content's origin is the client area's origin at scroll
// position 0: a view's place is its window's client place plus the scroll positions (which
// CModule::ShownPlace adds). Before a change of screen the content goes back to the origin, so
// that the screen's views are built and stored at their own places; without views beyond the
// client area there are no bars.
// Owned with the control; its user-interface thread.
#pragma once

#include "platform/ui/Geometry.h"

class CWnd;

class CViewScroll {
public:
    explicit CViewScroll(CWnd& window) : m_window(window) {}

    // The content back at the origin and no bars.
    void Home();
    // The bars set to the extent of the page windows now on the window (free screens only;
    // `freeScreen` false is Home).
    void Fit(bool freeScreen);
    // WM_HSCROLL (SB_HORZ) and WM_VSCROLL (SB_VERT): the content scrolled as `code` asks.
    void OnScroll(int bar, UINT code);

    // The part of the content the page windows cover, with the margin the views keep to the
    // window's edges; content coordinates. Empty without page windows.
    CRect ViewExtent() const;

private:
    // The content scrolled to `position` on `bar`, kept within its range.
    void ScrollTo(int bar, int position);

    CWnd& m_window;
    bool m_fitting = false;  // set while Fit runs: the bars it shows or hides resize the window
};
