// CInfoWnd: the information window of the memory page and the diagnosis text page, a read-only
// multi-line edit (scroll bars both ways, automatic scrolling) with a background colour and a
// solid brush of its own (white until the page sets its colour). It answers the reflected colour
// request with black text on that colour and brush, so that the read-only edit shows it too;
// background erasing is left to the default handling. It also keeps the text its page
// accumulates (m_strText), which the page shows with SetWindowText.
//
// Thread: the page's user-interface thread. Owned by its page window (a member); its window is
// a child of the page.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"

class CInfoWnd : public CEdit {
public:
    // The styles the pages create it with.
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                    ES_WANTRETURN | ES_AUTOHSCROLL | ES_AUTOVSCROLL;

    CInfoWnd();
    ~CInfoWnd() override;

    // Replaces the brush and repaints the window.
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_BkColor; }

    // The accumulated text of the page.
    CString m_strText;

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_BkColor = RGB(255, 255, 255);
    CBrush m_Brush;
};
