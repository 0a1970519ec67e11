// CExProgressCtrl: the drive-load bar of the OPC data page: a progress bar that paints itself, a
// green part for the position over a background of its own colour, and on it the percentage or,
// while one is set, a text in its place (the page's "ERROR"). A stale bar paints its part grey.
// Thread: the page's user-interface thread. Owned by the page window.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"

class CExProgressCtrl : public CProgressCtrl {
public:
    static constexpr COLORREF kBarColour = RGB(0, 255, 0);
    static constexpr COLORREF kStaleBarColour = RGB(160, 160, 160);

    CExProgressCtrl();
    ~CExProgressCtrl() override;

    // Range 0 to 100, position 0.
    void SetRange();
    // Position `position`; the text is emptied, so the percentage shows.
    void SetPosition(int position);
    void SetText(const CString& text);
    void SetBackgroundColour(COLORREF colour) { m_background = colour; }
    // A position no longer current (its source is lost) is painted grey until the next one.
    void SetStale(bool stale);
    bool IsStale() const { return m_stale; }

    int Position() const { return m_position; }
    const CString& Text() const { return m_text; }
    // What the bar writes on itself: the text, or "%.0f%%" of the position over the upper bound.
    CString ShownText() const;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_background;
    bool m_stale = false;
    int m_position = 0;
    int m_lower = 0;
    int m_upper = 100;
    CString m_text;
};
