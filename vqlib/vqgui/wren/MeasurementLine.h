// CMeasurementLine: one line of the Wren view and of the compact pre-balancer page: a state symbol
// on the left (vibration, overdriven vibration, rotation with its speed marks), the value fitted
// into the middle by a CTextRect (right-aligned, as large as the line allows, never above the
// font-height limit) and the unit on the right (1/min, µm/s, nm or °). It paints into a memory
// bitmap.
//
// Symbol kinds: 0 none, 1 rotation, 2 rotation with cam mark, 3 too slow with cam mark (red),
// 4 too slow (red), 5 vibration, 6 sensor failure (red), 7 overdriven (red).
// Unit kinds: 0 none, 1 1/min, 2 µm/s, 3 nm, 4 °.
// Thread: the user-interface thread. Owner: the Wren view or the page; the owner writes the
// settings and repaints the part it changed.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/TextRect.h"

class CMeasurementLine : public CWnd {
public:
    enum Symbol {
        eNoSymbol = 0,
        eRotation = 1,
        eRotationCam = 2,
        eTooSlowCam = 3,
        eTooSlow = 4,
        eVibration = 5,
        eSensorFailure = 6,
        eOverdriven = 7
    };
    enum Unit { eNoUnit = 0, eRPM = 1, eVelocity = 2, eDisplacement = 3, eDegree = 4 };

    CMeasurementLine();
    ~CMeasurementLine() override;
    CMeasurementLine(const CMeasurementLine&) = delete;
    CMeasurementLine& operator=(const CMeasurementLine&) = delete;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD);

    // With null they draw on a client device context of the line.
    void PaintSymbol(CDC* dc = nullptr);
    void PaintUnit(CDC* dc = nullptr);
    void PaintValue(CDC* dc = nullptr);
    // Repaints the line at once and answers the font height its value used (below 1: none).
    int GetFontHeight();

    // The value text; the field is repainted only when it changed.
    void SetValueText(const CString& text);
    // The symbol; repainted only when it changed.
    void SetSymbol(int kind);
    // The unit; repainted only when it changed.
    void SetUnit(int kind);
    // Line background and the value field's background.
    void SetBackground(COLORREF colour);

    COLORREF m_BkColor = RGB(255, 255, 255);
    int m_SymbolWidth = 0;  // pixels
    int m_ValueRight = 0;   // pixels
    int m_Symbol = eNoSymbol;
    CTextRect m_Value;
    int m_Unit = eNoUnit;
    int m_FontHeightLimit = 0;  // >= 1 caps the value's font
    int m_LastFontHeight = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void PaintAll(CDC& dc, int width, int height);
    void DrawSymbol(CDC& dc, int height);
    void DrawUnit(CDC& dc, int width, int height);
    void DrawValue(CDC& dc, int height);
};
