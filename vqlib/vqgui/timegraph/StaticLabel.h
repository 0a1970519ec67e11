// CStaticLabel: the painted title bar of the Harrier set dialog. A child window that fills its
// client area in one of two looks (normal or highlighted; each flat or shaded: the top third in
// the look's colour, every line below 3 units darker per colour channel) and draws its text 10
// pixels from the left, on one line, vertically centred, in black, when it has a font.
//
// Threads: the user-interface thread. Ownership: the owner creates the window, sets the members
// directly and invalidates the window when it changes them; the font is the owner's.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

class CStaticLabel : public CWnd {
public:
    CStaticLabel();
    ~CStaticLabel() override;

    int m_bNormalShaded = 0;
    int m_bHighlightedShaded = 0;
    int m_bHighlighted = 0;  // 1: the highlighted look
    CString m_sText;
    COLORREF m_NormalColor = 0;
    COLORREF m_HighlightedColor = 0;
    CFont* m_pFont = nullptr;  // not owned; none: no text is drawn

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
