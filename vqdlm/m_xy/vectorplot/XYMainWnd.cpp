/*
 * Keeps a plot and two labels in step with the coordinate telegrams of a module. AskVector only
 * sends the query; vectors come in through OnUnbalanceXYValues, which feeds the plot and the label
 * of the reported plane while m_supervising is set. The middle-button handlers change that flag
 * and ask again when supervision resumes. The labels are child windows of the plot, so OnSize
 * places them in plot coordinates.
 */
#include "vqdlm/m_xy/vectorplot/XYMainWnd.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

namespace {

constexpr int kVectorPlotMargin = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CXYMainWnd, VectorPage::CMagnifiedPlotPage<CWrenPageWindow>)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_MBUTTONDOWN()
ON_WM_MBUTTONDBLCLK()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
END_MESSAGE_MAP()

CXYMainWnd::CXYMainWnd() : CMagnifiedPlotPage("vectorplot")
{
    Base::CreateBoldGuiFont(&m_labelFont);
    // Only the addresses are stored, so the labels need no window yet.
    RepaintOnZoom(m_plane1Label, m_plane2Label);
}

CXYMainWnd::~CXYMainWnd()
{
    // The window goes while the labels, the font and this class's handlers still exist; they are
    // destroyed after this body.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

int CXYMainWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_background, m_activeFrame);
    CRect client;
    GetClientRect(&client);
    CRect inner = client;
    inner.DeflateRect(kVectorPlotMargin, kVectorPlotMargin);
    m_plot.Create(inner, this, kPlotId);
    m_plot.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    m_plane1Label.SetBkColor(kLabelBack);
    m_plane1Label.SetTextColor(CXYWnd::kGreen);
    m_plane2Label.SetBkColor(kLabelBack);
    m_plane2Label.SetTextColor(CXYWnd::kYellow);
    // The plot is created before the labels because it is their parent window.
    m_plane1Label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_plot, kPlane1LabelId);
    m_plane2Label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_plot, kPlane2LabelId);
    m_plane1Label.SetFont(&m_labelFont, FALSE);
    m_plane2Label.SetFont(&m_labelFont, FALSE);
    return 0;
}

void CXYMainWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_plot.GetSafeHwnd() == nullptr)
        return;
    m_plot.MoveWindow(kVectorPlotMargin, kVectorPlotMargin, cx - 2 * kVectorPlotMargin, cy - 2 * kVectorPlotMargin);
    // The labels show from 261 wide and 60 high: 261 - 10 = 251 passes, 260 does not; 60 - 10 = 50
    // passes, 59 does not.
    if (cx - 10 > 250 && cy - 10 >= 50) {
        if (!m_plane1Label.IsWindowVisible() || !m_plane2Label.IsWindowVisible()) {
            m_plane1Label.ShowWindow(SW_SHOW);
            m_plane2Label.ShowWindow(SW_SHOW);
        }
        m_plane1Label.MoveWindow(10, cy - 49, 105, 20);
        // At 290 x 290 this label spans 152 to 257 across and 241 to 261 down.
        m_plane2Label.MoveWindow(cx - 138, cy - 49, 105, 20);
    } else {
        m_plane1Label.ShowWindow(SW_HIDE);
        m_plane2Label.ShowWindow(SW_HIDE);
    }
}

void CXYMainWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_background);
    PageFrame::DrawRaisedBorder(&dc, client, m_active ? m_activeFrame : m_background);
}

LRESULT CXYMainWnd::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    // No erase is needed, as OnPaint fills the whole client area.
    Invalidate(FALSE);
    return 1;
}

LRESULT CXYMainWnd::OnModuleOffline(WPARAM, LPARAM)
{
    // The page has no offline picture: while the module is silent the plot stands still.
    return 1;
}

void CXYMainWnd::AskVector()
{
    LOG_ASSERT(Log(), QueryUnbalanceXYValues(), "QueryUnbalanceXYValues() failed!");
}

void CXYMainWnd::OnAttach()
{
    AskVector();
}

void CXYMainWnd::OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y)
{
    // The base call precedes the checks, so it also runs while supervision is stopped.
    CCommonStates::OnUnbalanceXYValues(reason, plane, x, y);
    if (!IsReported(reason) || plane == nullptr || x == nullptr || y == nullptr || !m_supervising)
        return;
    // The words hold signed 16-bit values: 0xFFF6 becomes -10, not 65526.
    const int vx = static_cast<short>(*x);
    const int vy = static_cast<short>(*y);
    if (*plane == 0) {
        m_plot.AddPlane1Point(vx, vy);
        m_plane1Label.SetWindowText(VectorPage::VectorText(vx, vy));
    } else if (*plane == 1) {
        m_plot.AddPlane2Point(vx, vy);
        m_plane2Label.SetWindowText(VectorPage::VectorText(vx, vy));
    } else {
        LOG_ASSERT(Log(), FALSE, "impossible");
    }
}

void CXYMainWnd::OnMButtonDown(UINT flags, CPoint point)
{
    m_supervising = !m_supervising;
    // After resuming, each label keeps the stop text until a vector of its plane arrives.
    if (m_supervising) {
        AskVector();
    } else {
        const CString stopped = GetText("STOP_SUPERVISION");
        m_plane1Label.SetWindowText(stopped);
        m_plane2Label.SetWindowText(stopped);
    }
    CWnd::OnMButtonDown(flags, point);
}

void CXYMainWnd::OnMButtonDblClk(UINT flags, CPoint point)
{
    m_plot.Clear();
    // The first press of the double click has already toggled the flag, so it is set here, not
    // flipped.
    m_supervising = TRUE;
    AskVector();
    CWnd::OnMButtonDblClk(flags, point);
}
