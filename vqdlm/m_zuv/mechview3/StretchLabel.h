// CStretchLabel: a label whose text (its window text) is drawn bold in "Arial", right-aligned and
// centred vertically, at a height that follows the label's size; only a changed text redraws.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace MechView3 {

class CStretchLabel : public CWnd {
public:
    CStretchLabel();
    ~CStretchLabel() override;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Stores a text that differs from the one held and redraws the label with erasing.
    void SetText(const CString& text);
    const CString& GetText() const { return m_text; }
    void SetBkColor(COLORREF colour) { m_background = colour; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_text;
    CString m_face = "Arial";
    COLORREF m_background;
};

}  // namespace MechView3
