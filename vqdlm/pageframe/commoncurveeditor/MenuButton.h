// CMenuButton: the "<" and ">" push buttons of the envelope editor page, drawn by the button
// itself: a shaded face (light top third, then darker rows), a raised edge, or a sunken edge with
// the content one pixel right and down while pressed; its icon 32 x 32 in the centre (greyed
// while disabled), or without icon its text centred in black, or engraved (white one pixel
// down-right, then grey) while disabled. A click posts WM_COMMAND with the button's identifier to
// the parent.
// Thread: the page's UI thread. Owned by the page window (a member).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CMenuButton : public CWnd {
public:
    CMenuButton() = default;
    ~CMenuButton() override = default;

    // A child window with `text`; disabled when `style` lacks nothing but WS_DISABLED is added.
    BOOL CreateButton(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The icon drawn in place of the text (null: none); returns the previous one. The icon is
    // not owned (icons are shared handles of the process).
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return m_hIcon; }
    // Draws the face into `dc` on `rect` (the whole button), pressed or not.
    void DrawFace(CDC* dc, const CRect& rect, bool pressed);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnEnable(BOOL enable);
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;  // Arial, height 14
    bool m_pressed = false;
    HICON m_hIcon = nullptr;  // not owned
};
