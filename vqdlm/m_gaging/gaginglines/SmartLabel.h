// CSmartLabel: the label window of the gauging pages: a background, a text with an optional
// inverted character range, a right-aligned second text, two colours and two fonts. Every change
// invalidates without erasing (the label fills its own background), and only when something
// shown changed. A left click is passed on to the parent window.
// Thread: the page's user-interface thread. Owned by its display line, which creates the window
// and owns the fonts (it clears the label's font pointers before it deletes a font).
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CSmartLabel : public CWnd {
public:
    static constexpr COLORREF kDefaultBackground = RGB(236, 233, 216);
    enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    CSmartLabel() = default;
    ~CSmartLabel() override;

    void SetBkColor(COLORREF color);
    // Text and second-text colour.
    void SetTextColor(COLORREF color);
    void SetSecondTextColor(COLORREF color);
    void SetText(const CString& text);
    void SetSecondText(const CString& text);
    // Non-owning; nullptr draws in the context's default font (the second text: in the font).
    void SetFont(CFont* font);
    void SetSecondFont(CFont* font);
    void SetAlignLeft();
    void SetAlignCenter();
    void SetAlignRight();
    // Characters first .. end - 1 are drawn inverted; first >= end inverts none.
    void SetHighlight(int first, int end);

    COLORREF GetBkColor() const { return m_BkColor; }
    const CString& GetText() const { return m_Text; }
    const CString& GetSecondText() const { return m_SecondText; }
    CFont* GetLabelFont() const { return m_pFont; }
    int GetAlignment() const { return m_nAlignment; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

protected:
    void Repaint();
    UINT AlignmentFormat() const;

    COLORREF m_BkColor = kDefaultBackground;
    COLORREF m_TextColor = RGB(0, 0, 0);
    COLORREF m_SecondTextColor = RGB(0, 0, 0);
    CString m_Text;
    CString m_SecondText;
    CFont* m_pFont = nullptr;
    CFont* m_pSecondFont = nullptr;
    int m_nAlignment = AlignLeft;
    int m_nHighlightFirst = 0;
    int m_nHighlightEnd = 0;  // exclusive
};
