// CColoredButton: the colour swatch beside a channel on the view configuration pages of the
// add-view wizard. An owner-drawn button (BS_OWNERDRAW) that shows one plain colour in a 3D edge,
// sunken while it is pushed and raised otherwise; its clicks reach the parent as a button's do
// (WM_COMMAND, BN_CLICKED). A page subclasses an owner-drawn button of its template
// (SubclassDlgItem) or makes one in place (CreateOnDialog), and gives it its channel's colour.
// Ownership and thread: a member of its configuration page, UI thread.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Button.h"

class CColoredButton : public CButton {
public:
    CColoredButton();
    ~CColoredButton() override;
    CColoredButton(const CColoredButton&) = delete;
    CColoredButton& operator=(const CColoredButton&) = delete;

    // Makes the swatch, an owner-drawn button, in place of the rectangle `dialogUnits` of the
    // dialog `parent`.
    BOOL CreateOnDialog(CWnd* parent, UINT id, const CRect& dialogUnits);
    // The colour (0x00BBGGRR) shown from now on; the whole button is drawn again.
    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }

    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

protected:
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_color;  // 0x00BBGGRR; the button-face colour until set
    CBrush m_brush;    // solid, of m_color
};
