// CBackgroundWnd: the background of a balancer live page, covering the whole page: the title, the
// unbalance and speed symbols with their unit captions while the module is online, the offline
// text otherwise, and the etched frame with the selection rectangles (orange, or red on displays
// of 8 bits per pixel or fewer, while the view is the selected one).
// A page that shows less (the unbalance-vector page) overrides PaintContent.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalWidget.h"

class CBackgroundWnd : public CBalWidget {
public:
    static constexpr COLORREF kOrange = RGB(255, 128, 0);
    static constexpr COLORREF kRed = RGB(255, 0, 0);
    static constexpr COLORREF kShadow = RGB(113, 111, 100);

    CBackgroundWnd();

    void SetActive(BOOL active);
    // The online flag becomes !offline.
    void SetOffline(BOOL offline);
    void SetRedActiveFrame() { m_activeColour = kRed; }
    // 1: the unbalance unit is "nm", otherwise µm/s; a negative mode is not stored.
    void SetUnitMode(int mode);

    // The etched edge inside the selection rectangles: white at the top and left, shadow at the
    // right and bottom.
    static void PaintEtchedEdge(CDC& dc, int width, int height);
    // The three selection rectangles at the edge of a width x height window.
    static void PaintSelectionRectangles(CDC& dc, int width, int height, COLORREF colour);

    BOOL IsActive() const { return m_active; }
    BOOL IsOnline() const { return m_online; }
    int GetUnitMode() const { return m_unitMode; }

protected:
    // Everything inside the frame (title, symbols, units or the offline text).
    virtual void PaintContent(CDC& dc, const CRect& client);
    void PaintFrame(CDC& dc, const CRect& client);
    // The unbalance symbol (a sine period from `sine`) and the speed symbol (a filled arrow head
    // on a circle, 10 right of and 16 below it), black, in the caption pen.
    static void PaintSymbols(CDC& dc, POINT sine);
    // The unbalance unit with "nm" at `at` in unit mode 1, else µm over s (PaintMicronsPerSecond).
    void PaintUnbalanceUnit(CDC& dc, POINT at) const;
    // µm over s, a fraction bar 3 below `at`, µm 8 above it.
    static void PaintMicronsPerSecond(CDC& dc, POINT at);
    // 1 over min, the fraction bar 15 wide from `bar`.
    static void PaintPerMinute(CDC& dc, POINT bar);

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

protected:
    CFont m_captionFont;
    CFont m_titleFont;

private:
    COLORREF m_activeColour = kOrange;
    BOOL m_active = FALSE;
    BOOL m_online = FALSE;
    int m_unitMode = 0;
};
