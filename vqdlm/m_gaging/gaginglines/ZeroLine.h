// CZeroLine: the framed zero display of the measurement screen: its own window holding a bar-graph
// line over a numeric line (the other way round with the order flag), both on RGB 249,248,242.
// Values go to both lines; text, unit and decimals to the numeric line.
// Thread: the page's user-interface thread. Owned by the measurement screen; it owns its two lines.
#pragma once

#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"

#include <memory>

class CZeroLine : public CWnd, public Merlin::CGagingLine {
public:
    static constexpr COLORREF kBackground = RGB(249, 248, 242);

    // With the symbol flag the bar graph's caption is the display font's arrows around "0".
    CZeroLine(CWnd* parent, int unit, int range, int orderFlag, int symbolFlag);
    ~CZeroLine() override;

    void Show(int flag) override;
    void SetText(CString text) override;
    void SetValue(double counts) override;
    void SetDecimals(int decimals) override;
    void MoveLine(int x, int y, int width, int height) override;
    void SetUnit(int unit) override;

    Merlin::CBarGraphLine& BarGraphLine() { return *m_pBarGraph; }
    Merlin::CNumericLine& NumericLine() { return *m_pNumeric; }
    int GetOrderFlag() const { return m_nOrderFlag; }
    int GetSymbolFlag() const { return m_nSymbolFlag; }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<Merlin::CBarGraphLine> m_pBarGraph;
    std::unique_ptr<Merlin::CNumericLine> m_pNumeric;
    int m_nOrderFlag;  // nonzero: numeric line on top
    int m_nSymbolFlag;
};
