// Merlin::CNumericLine, a display line of caption, value and unit (caption in the display font,
// value and unit in "Arial"), and Merlin::CDoubleNumericLine, the same line with the value over
// the full height in a large font and caption and unit in its lower half. Each MoveLine makes
// the fonts again for the new height.
// Thread: the page's user-interface thread. Owned by the page that made it; the line owns its
// labels and their fonts.
#pragma once

#include "vqdlm/m_gaging/gaginglines/GagingLine.h"
#include "vqdlm/m_gaging/gaginglines/SmartLabel.h"

namespace Merlin {

class CNumericLine : public CGagingLine {
public:
    // Creates the three labels of the line at (x, y), w by h, with the background colour, the
    // value right-aligned when `rightAligned` is set, and the unit's word in the unit label.
    CNumericLine(CWnd* parent, COLORREF background, int x, int y, int w, int h, int unit, int rightAligned);
    ~CNumericLine() override;

    void SetTransparent(int flag) override;
    void Show(int flag) override;
    void SetText(CString text) override;
    void SetValue(double counts) override;
    void SetDecimals(int decimals) override;
    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override;
    void SetUnit(int unit) override;

    double GetValue() const { return m_dValue; }
    CSmartLabel& CaptionLabel() { return m_Caption; }
    CSmartLabel& ValueLabel() { return m_Value; }
    CSmartLabel& UnitLabel() { return m_Unit; }

protected:
    // Creates the three labels in provisional places with the background colour; no fonts yet.
    CNumericLine(CWnd* parent, COLORREF background, int unit);
    void ShowLabels(int command);
    // Clears the labels' font pointers before the fonts are made again.
    void ClearLabelFonts();
    void ShowValue();

    double m_dValue = 0.0;  // counts
    CFont m_DisplayFont;    // Merlin8
    CFont m_SmallFont;      // "Arial"
    CSmartLabel m_Caption;
    CSmartLabel m_Value;
    CSmartLabel m_Unit;
};

class CDoubleNumericLine : public CNumericLine {
public:
    // Unit inch; the value label right-aligned.
    CDoubleNumericLine(CWnd* parent, COLORREF background);
    CDoubleNumericLine(CWnd* parent, COLORREF background, int unit);
    ~CDoubleNumericLine() override;

    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override;

protected:
    CFont m_LargeFont;                // "Arial", the value
    int m_nMinCaptionFontHeight = 0;  // logical units; the caption font is never lower
};

}  // namespace Merlin
