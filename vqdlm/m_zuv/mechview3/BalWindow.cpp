/*
 * Shows a balancer's unbalance and speed side by side in a resizable window. The values live in
 * two child labels that OnSize places, while OnPaint draws what surrounds them: edge, selection
 * frame, and either the symbols or the offline text, as m_shown decides. ShowValues and Hide
 * switch the labels and invalidate the window, so the picture follows at the next paint.
 */
#include "vqdlm/m_zuv/mechview3/BalWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqdlm/pageframe/balwidgets/BackgroundWnd.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cmath>

namespace MechView3 {

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

BEGIN_MESSAGE_MAP(CBalWindow, CCompactBalancerPage)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

CBalWindow::CBalWindow() : CCompactBalancerPage(0)
{
    Base::CreateBoldGuiFont(&m_boldFont);
}

CBalWindow::~CBalWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CBalWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    {
        CClientDC dc(this);
        const PageFrame::CFrameColors colours = PageFrame::FrameColorsOf(&dc);
        m_background = colours.inactive;
        m_activeColour = dc.GetDeviceCaps(BITSPIXEL) <= 8 ? RGB(255, 0, 0) : RGB(255, 128, 0);
    }
    // The 100 x 100 rectangle is provisional, since OnSize gives the labels their places. The
    // unbalance label is created first and so comes first among the child windows.
    for (CStretchLabel* label : {&m_unbalanceLabel, &m_speedLabel}) {
        label->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 0);
        label->SetBkColor(m_background);
        label->ShowWindow(SW_HIDE);
    }
    m_shown = FALSE;
    Invalidate(TRUE);
    return 0;
}

void CBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_unbalanceLabel.GetSafeHwnd() == nullptr)
        return;
    // Each label starts a tenth of the width into its half, which leaves room for the symbol, and
    // ends 5 pixels before the half does. At a width of 290 that is 145 - 29 - 5 = 111 pixels,
    // starting at 29 and at 174.
    const int width = cx / 2 - cx / 10 - 5;
    m_unbalanceLabel.MoveWindow(cx / 10, 5, width, cy - 10);
    m_speedLabel.MoveWindow(cx / 10 + cx / 2, 5, width, cy - 10);
}

// Draws the groove between the halves, the sine and the speed symbol, with sizes derived from the
// client size by integer division. The local pens must be out of the DC before they are destroyed,
// so the previous pen goes back in at the end.
void CBalWindow::DrawSymbols(CDC& dc, int width, int height)
{
    const int right = width - 4;
    const int inner = width - 8;
    const int innerHeight = height - 8;
    CPen shadow(PS_SOLID, 1, CBackgroundWnd::kShadow);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* previous = dc.SelectObject(&shadow);
    dc.MoveTo(right / 2 - 2, 4);
    dc.LineTo(right / 2 - 2, height - 4);
    dc.SelectObject(&white);
    dc.MoveTo(right / 2 - 1, 3);
    dc.LineTo(right / 2 - 1, height - 5);
    dc.SelectStockObject(BLACK_PEN);

    // The symbol's size is a tenth of the inner width, limited by the inner height. At 290 x 25
    // this gives a = min(28, 17) = 17, b = 28 - 17 = 11 and c = 17 / 2 - 1 = 7.
    const int a = std::min(inner / 10, innerHeight);
    const int b = right / 10 - a;
    const int c = a / 2 - 1;
    dc.MoveTo(5, static_cast<int>((innerHeight - a) / 2 + a / 2 + 4 + 0.5));
    const int twentieth = inner / 20;
    // Below an inner width of 20 there is no curve: a zero twentieth would make the step infinite,
    // and a negative one would make the angle run away from its end value.
    if (twentieth > 0) {
        const double step = 1.4 / (twentieth * 0.25);
        int x = 5;
        // One pixel to the right per step, from pi to a little past 3 pi, so slightly more than
        // one period. At 290 x 25 the step is 1.4 / 3.5 = 0.4, which gives 17 points from x = 5 to
        // 21. The sine first goes negative, so the curve rises first.
        for (double angle = kPi; angle < 9.67477796076938; angle += step)
            dc.LineTo(x++, static_cast<int>(c * std::sin(angle) + c + (innerHeight - a) / 2 + 5 + 0.5));
    }
    const int a2 = a - a / 4;
    const int e = a2 / 2 - a2 / 12;
    const int f = a2 / 5;
    const int x = e + right / 2 + b;
    const int top = (innerHeight - a2) / 2 + 5;
    dc.MoveTo(x, top - f);
    dc.LineTo(x, top + f);
    dc.LineTo(x + f, top);
    dc.LineTo(x, top - f);
    // FloodFill spreads from its seed until it meets black, so the closed black outline must be
    // drawn before it.
    if (innerHeight > 7 && inner > 75) {
        CGdiObject* previousBrush = dc.SelectStockObject(BLACK_BRUSH);
        dc.FloodFill(x + 1, top, RGB(0, 0, 0));
        dc.SelectObject(previousBrush);
    }
    // The hollow brush keeps the ellipse from painting over the arrow head, which lies on its
    // upper edge.
    CGdiObject* previousBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Ellipse(b + right / 2, top, b + right / 2 + a2, top + a2);
    dc.SelectObject(previousBrush);
    dc.SelectObject(previous);
}

void CBalWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    CBackgroundWnd::PaintEtchedEdge(dc, width, height);
    DrawFrame(dc, width, height);
    // The fill covers the area inside the 4-pixel border and must come before symbols or text,
    // which it would otherwise erase.
    CRect inner(4, 4, width - 4, height - 4);
    dc.FillSolidRect(&inner, m_background);
    if (m_shown) {
        DrawSymbols(dc, width, height);
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    CFont* previousFont = dc.SelectObject(&m_boldFont);
    dc.DrawText(GetText("MODULE_IS_OFFLINE2"), &inner, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    dc.SelectObject(previousFont);
}

void CBalWindow::Hide()
{
    m_unbalanceLabel.ShowWindow(SW_HIDE);
    m_speedLabel.ShowWindow(SW_HIDE);
    m_shown = FALSE;
    Invalidate(TRUE);
}

void CBalWindow::DrawFrame(CDC& dc, int width, int height)
{
    // An inactive page gets its frame in the background colour, which wipes out the active one.
    CBackgroundWnd::PaintSelectionRectangles(dc, width, height, m_active ? m_activeColour : m_background);
}

// Draws the frame at once through a client DC, without invalidating, so the symbols and labels are
// not repainted.
void CBalWindow::ShowSelection()
{
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    DrawFrame(dc, client.Width(), client.Height());
}

void CBalWindow::ShowValues()
{
    m_unbalanceLabel.ShowWindow(SW_SHOW);
    m_speedLabel.ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

void CBalWindow::ShowUnbalance()
{
    // The padding spaces stay in the label's window text; the label drops them when it draws.
    CString text;
    text.Format(m_unitMode == 1 ? "%6.1d nm" : "%6.1d µm/s", ShownUnbalance());
    m_unbalanceLabel.SetText(text);
}

void CBalWindow::ShowSpeed(int speed)
{
    CString text;
    text.Format("%6.1d 1/min", speed);
    m_speedLabel.SetText(text);
}

}  // namespace MechView3
