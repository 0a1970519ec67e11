// CMagnifiedPlotPage<PageBase>: a page window on PageBase with an XY plot that zooms by the mouse:
// over the page the cursor is the magnifier (while ShowsMagnifier says so) and the page takes the
// mouse, which it gives back when the mouse leaves the plot; the left button zooms in, the right
// one out (single or double click), and the labels lying on the plot are repainted with it. The
// page makes the plot (`m_plot`) in its OnCreate and names its two labels with RepaintOnZoom; the
// buttons then go on to the page's own handling.
// Thread: the host's user-interface thread, as the page window.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/xyplot/XYWnd.h"

#include <array>

namespace VectorPage {

// The magnifying glass, cursor 104 of the page library, registered under a number of its own in
// the process's one cursor registry (the time-graph pages hold their own cursor 104 there).
inline constexpr UINT kMagnifierCursorRegistered = 18104;

// "%.1f / %.1f°": the length of the vector (x, y) and its angle (0 to 360 degrees).
CString VectorText(int x, int y);
// Sets the magnifier (the cross where the library has none) and takes the mouse for `page`.
void ShowMagnifier(CWnd& page);
// Gives the mouse back when the window under `point` (client coordinates of `page`) is not `plot`.
void ReleaseOutside(CWnd& page, const CWnd& plot, CPoint point);

template <class PageBase>
class CMagnifiedPlotPage : public PageBase {
public:
    using PageBase::PageBase;

    CXYWnd& Plot() { return m_plot; }

protected:
    // The two labels lying on the plot; they are repainted when it zooms.
    void RepaintOnZoom(CWnd& first, CWnd& second) { m_labels = {&first, &second}; }
    // Whether the magnifier shows over the page now.
    virtual bool ShowsMagnifier() const { return true; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_SETCURSOR:
            if (!ShowsMagnifier())
                break;
            ShowMagnifier(*this);
            return TRUE;
        case WM_MOUSEMOVE:
            ReleaseOutside(*this, m_plot, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            m_plot.ZoomIn();
            RepaintLabels();
            break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            m_plot.ZoomOut();
            RepaintLabels();
            break;
        default:
            break;
        }
        return PageBase::WindowProc(message, wParam, lParam);
    }

    CXYWnd m_plot;

private:
    void RepaintLabels()
    {
        for (CWnd* label : m_labels) {
            if (label != nullptr)
                label->Invalidate(TRUE);
        }
    }

    std::array<CWnd*, 2> m_labels{};  // owned by the page
};

}  // namespace VectorPage
