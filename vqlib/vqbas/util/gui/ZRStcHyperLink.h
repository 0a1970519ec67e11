// CZRStcHyperLink: a static text shown as a hyperlink: dark blue text, brighter and underlined
// while the mouse is over it, the hand cursor, a tool tip, a window that fits itself to its text,
// and a click reported to the parent as WM_USER_CTRLNOTIFY with a CZRCtrlNotify of code 4
// (kZRCtrlNotifyLinkClicked). Attached to a static of a dialog by SubclassDlgItem.
//
// UI thread. The object belongs to its dialog or window; it owns its tool tip, which lives from
// the first SetLink that could make it until the object goes.
#pragma once

#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"
#include "vqlib/vqbas/util/gui/ZRStcBasic.h"
#include "vqlib/vqbas/util/gui/ZRToolTipHook.h"

class CZRStcHyperLink : public CZRStcBasic {
public:
    CZRStcHyperLink();
    ~CZRStcHyperLink() override;

    // Keeps the bold and prefix flags (prefix: '&' marks a mnemonic instead of showing) and, when
    // the tool tip can be made now (the window exists, no tool tip yet), gives it `toolTip` for the
    // whole client area; a later call changes the flags but not the tool tip. Repaints.
    void SetLink(LPCTSTR toolTip, BOOL bold = FALSE, BOOL prefix = FALSE);
    // Fits the window's width to the text and two "w" in the window's font: a centred link keeps
    // its centre, a right-aligned one its right edge, any other its left edge.
    void AdjustSize();

    void DrawThemed(CDC* dc, CRect rect) override;
    void DrawClassic(CDC* dc, CRect rect) override;
    void OnTextChanged() override;

    bool IsHovering() const { return m_bHover != 0; }
    const CZRToolTipHook& GetToolTip() const { return m_toolTip; }

protected:
    // The base's work, then SS_NOTIFY (the link reports clicks) and AdjustSize.
    void PreSubclassWindow() override;
    // The text in the link colours and font, placed by the stored style.
    void DrawLinkText(CDC* dc, CRect rect);

    afx_msg void OnClicked();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    DECLARE_MESSAGE_MAP()

protected:
    CZRToolTipHook m_toolTip;  // attached from the first SetLink that could make it
    int m_bBold = 0;
    int m_bPrefix = 0;  // 0: the text is drawn without prefix processing ('&' shows as it is)
    int m_bHover = 0;   // set while the mouse is over the control
};
