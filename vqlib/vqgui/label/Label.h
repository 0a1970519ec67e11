// The label control: a static text with a background colour and a text colour of its own (it
// answers the control-colour query that its parent reflects to it), which can post a message to
// its parent whenever its text is set; and the shaded fill of a rectangle.
// Threads: the user-interface thread that created the window. Ownership: the label owns its
// background brush; a page or dialog owns the label.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"

class CLabel : public CStatic {
public:
    CLabel();
    ~CLabel() override;
    CLabel(const CLabel&) = delete;
    CLabel& operator=(const CLabel&) = delete;

    // Clears the shaded look, stores the colour and makes the brush anew; an existing window is
    // redrawn with erasing.
    void SetBkColor(COLORREF colour);
    // Stores the text colour; an existing window is redrawn with erasing.
    void SetTextColor(COLORREF colour);
    // From now on every WM_SETTEXT posts `message` with `wParam` (and the text's lParam, valid
    // only during that call) to the parent.
    void SetNotification(UINT message, WPARAM wParam);

    COLORREF GetBkColor() const { return m_backColour; }
    COLORREF GetTextColor() const { return m_textColour; }
    HBRUSH GetBkBrush() const { return static_cast<HBRUSH>(m_brush); }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnDestroy();
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    // Shaded: the client area filled by DrawShadedRect in the background colour, no text;
    // otherwise the static control's own painting.
    afx_msg void OnPaint();

    // Set by labels that paint the shaded look instead of their text; SetBkColor clears it.
    int m_shaded = 0;

    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brush;
    COLORREF m_backColour;
    COLORREF m_textColour = 0;
    BOOL m_notify = FALSE;
    UINT m_notifyMessage = 0;
    WPARAM m_notifyWParam = 0;
};

// Fills the rectangle line by line: the top third (and one line) in `colour`, every line below
// darker by 3 per channel and line (each channel taken modulo 256). Nothing for an empty height.
void DrawShadedRect(CDC* dc, const RECT& rect, COLORREF colour);
