// CBalWidget: what every display widget of the balancers' live pages shares: a solid background
// brush of its own colour (the button face until the page sets one), the erase handler that fills
// the client area with it, and creation as a child window with an empty title.
// Thread: the page's user-interface thread. Owned by its page window (a member object).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CBalWidget : public CWnd {
public:
    CBalWidget();
    ~CBalWidget() override;
    CBalWidget(const CBalWidget&) = delete;
    CBalWidget& operator=(const CBalWidget&) = delete;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Stores the colour and a new brush of it; an existing window is redrawn with erasing.
    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }

protected:
    // Copies the bitmap resource `id` onto `dc` at (x, y) with the AND operation, inverted first
    // when asked; nothing when the resource is missing.
    static void DrawPicture(CDC& dc, UINT id, int x, int y, bool inverted);

    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

protected:
    CBrush m_brush;
    COLORREF m_bkColour;
};
