/*
 * Builds a framed child window that is the parent of a bar-graph line and a numeric line, and
 * forwards the line interface to them. The frame window must exist before the two lines are made
 * on it, and they are released before it is destroyed. The start geometry is provisional until
 * MoveLine stacks the two.
 */
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"

#include "platform/ui/DeviceContext.h"

BEGIN_MESSAGE_MAP(CZeroLine, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CZeroLine::CZeroLine(CWnd* parent, int unit, int range, int orderFlag, int symbolFlag)
    : Merlin::CGagingLine(parent), m_nOrderFlag(orderFlag), m_nSymbolFlag(symbolFlag)
{
    Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), parent, 0);
    m_pBarGraph = std::make_unique<Merlin::CBarGraphLine>(this, kBackground, 5, 5, 90, 45, 'M', range);
    m_pNumeric = std::make_unique<Merlin::CNumericLine>(this, kBackground, 5, 50, 90, 45, unit, 1);
    m_nUnit = unit;
    if (symbolFlag)
        m_pBarGraph->SetText(Merlin::SymbolText(0xCD) + "0" + Merlin::SymbolText(0xCC));
}

CZeroLine::~CZeroLine()
{
    m_pBarGraph.reset();
    m_pNumeric.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CZeroLine::Show(int flag)
{
    m_bVisible = flag;
    // The flag itself is the show command: 0 is SW_HIDE, 1 is SW_SHOWNORMAL.
    ShowWindow(flag);
}

void CZeroLine::SetText(CString text)
{
    m_pNumeric->SetText(text);
}

void CZeroLine::SetValue(double counts)
{
    m_pBarGraph->SetValue(counts);
    m_pNumeric->SetValue(counts);
}

void CZeroLine::SetDecimals(int decimals)
{
    m_pNumeric->SetDecimals(decimals);
}

void CZeroLine::SetUnit(int unit)
{
    m_nUnit = unit;
    m_pNumeric->SetUnit(unit);
}

void CZeroLine::MoveLine(int x, int y, int w, int h)
{
    MoveWindow(x, y, w, h);
    // For h = 120 the upper line takes y 20 to 58 and the lower one starts at 61, each 39 high;
    // left 11 and width w - 12 keep the right frame column free.
    const int upper = h / 6;
    const int lower = h / 6 + h / 3 + 1;
    const int width = w - 12;
    const int height = h / 3 - 1;
    m_pBarGraph->MoveLine(11, m_nOrderFlag ? lower : upper, width, height);
    m_pNumeric->MoveLine(11, m_nOrderFlag ? upper : lower, width, height);
}

BOOL CZeroLine::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kBackground);
    return TRUE;
}

void CZeroLine::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Only the one-pixel frame is drawn here; the lines are windows that paint themselves.
    dc.Draw3dRect(&client, ::GetSysColor(COLOR_APPWORKSPACE), ::GetSysColor(COLOR_3DLIGHT));
}
