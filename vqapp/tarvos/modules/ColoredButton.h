// CColoredButton: the colour swatch beside a channel on the view configuration pages of the
// add-view wizard. It shows one plain colour in a 3D edge (sunken while pressed, raised
// otherwise) and tells its parent of a click as a button does (WM_COMMAND, BN_CLICKED).
// The layer's buttons are drawn by their widgets, so the swatch is a window of its own that
// paints itself rather than an owner-drawn button.
// Ownership and thread: a child window of a configuration page (a member of the page), UI thread.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

class CColoredButton : public CWnd {
public:
    CColoredButton();
    ~CColoredButton() override;
    CColoredButton(const CColoredButton&) = delete;
    CColoredButton& operator=(const CColoredButton&) = delete;

    // Makes the swatch in place of the dialog rectangle `rect` (dialog units) of `parent`.
    BOOL CreateOnDialog(CWnd* parent, UINT id, const CRect& dialogUnits);
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    bool IsPressed() const { return m_bPressed; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color;  // 0x00BBGGRR; the button-face colour until set
    CBrush m_brush;
    bool m_bPressed = false;
};
