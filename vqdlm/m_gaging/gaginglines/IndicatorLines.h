// The captioned lines of the measurement screen: Merlin::CBarGraphLine (caption and bar graph),
// Merlin::CToleranceLine (caption and five tolerance boxes), Merlin::CBitViewLine (caption, the
// numbers of the shown bits and eight bit cells) and Merlin::CTouchTriggerLine (caption and
// trigger symbol). Values are handed over as double and cut to integers.
// Thread: the page's user-interface thread. Owned by the page that made the line.
#pragma once

#include "vqdlm/m_gaging/gaginglines/CaptionedLine.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"

namespace Merlin {

class CBarGraphLine : public CCaptionedLine {
public:
    // Zero position 0 for the alignment letter 'L', 2 for 'R', else 1; a range of 0 keeps 1.
    CBarGraphLine(CWnd* parent, COLORREF background, int x, int y, int w, int h, char alignment, int range);
    ~CBarGraphLine() override;

    void SetValue(double counts) override;
    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override { return letter == 'B'; }

    CMeasureGraph& Graph() { return m_Graph; }

private:
    CMeasureGraph m_Graph;
};

class CToleranceLine : public CCaptionedLine {
public:
    CToleranceLine(CWnd* parent, COLORREF background);
    ~CToleranceLine() override;

    // The integer part, as one byte, is the tolerance class.
    void SetValue(double value) override;
    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override { return letter == 'L'; }

    CToleranceView& View() { return m_View; }

private:
    CToleranceView m_View;
};

class CBitViewLine : public CCaptionedLine {
public:
    CBitViewLine(CWnd* parent, COLORREF background);
    ~CBitViewLine() override;

    // The numbers of the shown bits ("7..0").
    void SetSecondText(CString text) override;
    // The low byte of the integer part is the bit pattern.
    void SetValue(double value) override;
    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override { return letter == 'I' || letter == 'M' || letter == 'O'; }

    CBitView& View() { return m_View; }
    CSmartLabel& BitLabel() { return m_BitLabel; }

protected:
    void ClearFonts() override;

private:
    CSmartLabel m_BitLabel;
    CBitView m_View;
};

class CTouchTriggerLine : public CCaptionedLine {
public:
    CTouchTriggerLine(CWnd* parent, COLORREF background);
    ~CTouchTriggerLine() override;

    // The integer part is the trigger state.
    void SetValue(double value) override;
    void MoveLine(int x, int y, int width, int height) override;
    bool IsKind(char letter) override { return letter == 'J'; }

    CTouchTrigger& Trigger() { return m_Trigger; }

private:
    CTouchTrigger m_Trigger;
};

}  // namespace Merlin
