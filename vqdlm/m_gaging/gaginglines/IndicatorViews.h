// The indicator windows of the measurement screen's lines: the tolerance view (five boxes, the
// box of the tolerance class filled), the bit view (eight cells, bit 7 leftmost), the touch
// trigger (a block, a line and an arrow whose place shows the state), the state lamp and the
// graphic view. Each repaints its whole client area itself, and a value setter repaints (without
// erasing) only when the value changed.
// Thread: the page's user-interface thread. Owned by the display line or page that made it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace Merlin {

// A child window with a background colour that erases with it.
class CIndicatorWnd : public CWnd {
public:
    static constexpr COLORREF kDefaultBackground = RGB(236, 233, 216);

    ~CIndicatorWnd() override;
    void SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_BkColor; }

protected:
    CIndicatorWnd() = default;
    void Repaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

protected:
    COLORREF m_BkColor = kDefaultBackground;
};

class CToleranceView : public CIndicatorWnd {
public:
    // 0 to 4 fill that box; a higher class fills none.
    void SetClass(unsigned char toleranceClass);
    unsigned char GetClass() const { return m_nClass; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_nClass = 0;
};

class CBitView : public CIndicatorWnd {
public:
    void SetBits(unsigned char bits);
    unsigned char GetBits() const { return m_nBits; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    unsigned char m_nBits = 0;
};

class CTouchTrigger : public CIndicatorWnd {
public:
    void SetState(int state);
    int GetState() const { return m_nState; }
    // The block size a for a client size (pixels).
    static int BlockSize(int width, int height);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_nState = 0;
};

// The black field of the graphic view, created at (0, 0)-(100, 100) in the parent.
class CGraphicView : public CWnd {
public:
    explicit CGraphicView(CWnd* parent);
    ~CGraphicView() override;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

}  // namespace Merlin

// The module-state lamp: a framed field of the lamp colour with an optional symbol of the display
// font. The owner creates the window and sets the state at once.
class CStateLED : public CWnd {
public:
    CStateLED() = default;
    ~CStateLED() override;

    // Repaints only when the colour changed (the colour itself is not drawn).
    void SetBkColor(COLORREF color);
    // Repaints only when the colour or the symbol (a Latin-1 code of the display font, 0 none)
    // changed.
    void SetState(COLORREF lampColor, unsigned char symbol);
    COLORREF GetLampColor() const { return m_LampColor; }
    unsigned char GetSymbol() const { return m_cSymbol; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_BkColor = RGB(255, 255, 255);
    COLORREF m_LampColor = RGB(0, 0, 0);
    unsigned char m_cSymbol = 0;
};
