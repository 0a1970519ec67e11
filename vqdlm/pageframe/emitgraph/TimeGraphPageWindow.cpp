/*
 * Drives one scrolling time graph from the view configuration and the module's telegrams.
 * m_readiness gates the telegrams: attaching, a view configuration and a configuration answer each
 * raise it, and OnTelegram drops everything below 2. After that, state telegrams go to OnStatus,
 * which advances start-up step 0 and switches between stopped and running, and other telegrams
 * become samples once the chain is complete. m_configWord is shared by the time range, the page's
 * curves and the export. ResetSamples clears counters and graph together, so that no gap is
 * computed against samples no longer shown.
 */
#include "vqdlm/pageframe/emitgraph/TimeGraphPageWindow.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdlm/pageframe/emitgraph/GraphKeys.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace PageFrame {

namespace {

// OnStatus reads up to byte 10, so a state telegram needs at least 11 bytes.
constexpr int kStateLength = 11;
constexpr int kStopped = 1;
constexpr int kRunning = 2;
constexpr int kDefaultWindow = 10;  // seconds shown before the current set gives its time

}  // namespace

BEGIN_MESSAGE_MAP(CTimeGraphPageWindow, CEmitPageWindow)
ON_WM_SIZE()
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_SETCOLOR, OnSetColor)
ON_MESSAGE(WM_SHOWGRID, OnShowGrid)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_EXPORTDATA, OnExportData)
END_MESSAGE_MAP()

void CTimeGraphPageWindow::ResetSamples()
{
    ForgetCounters();
    m_graph.Reset();
}

// --- Creation, layout, painting --------------------------------------------------------------

void CTimeGraphPageWindow::CreateChildren(const CRect& inner)
{
    // The hook runs before the graph has a window, so it may only make settings that need none.
    PrepareGraph();
    m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, inner, this, kGraphID);
}

void CTimeGraphPageWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // WM_SIZE can arrive before the graph exists. The margin of 10 matches the one in OnCreate: a
    // client area of 400 by 300 gives a graph of 380 by 280.
    if (m_graph.GetSafeHwnd() != nullptr)
        m_graph.MoveWindow(10, 10, cx - 20, cy - 20);
}

// The band between the border and the graph in the background colour.
void CTimeGraphPageWindow::PaintOverBorder(CDC& dc, const CRect& client)
{
    CPen back(PS_SOLID, 1, Background());
    CPen* oldPen = dc.SelectObject(&back);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Six nested one-pixel outlines, inset 4 to 9, fill the band up to the graph at 10. The null
    // brush keeps each from painting over its inside.
    for (int i = 4; i <= 9; ++i)
        dc.Rectangle(i, i, client.Width() - i, client.Height() - i);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// --- Online state and telegrams --------------------------------------------------------------

void CTimeGraphPageWindow::OnWentOffline()
{
    // After a stop the recorded curve stays for viewing, even when the module goes offline; a
    // running measurement is cleared.
    if (m_stopped == 0)
        ResetSamples();
}

void CTimeGraphPageWindow::OnAttached()
{
    ++m_readiness;
    TakeQuickMenuMask();
    SendToModule(ModuleTelegram::kModuleState, nullptr, 0);
}

void CTimeGraphPageWindow::OnStatus(const CDeliveredTelegram& t)
{
    Startup().Advance(ModuleTelegram::kModuleState, t.Byte(6), t.Length());
    // Only a change of state acts. A repeated "running" telegram therefore does not wipe the
    // graph, and a stop keeps the samples so they can be scrolled.
    if (t.Byte(6) == kStopped && m_stopped == 0) {
        m_graph.SetInteractive(1);
        m_graph.EnableScrolling(1);
        m_stopped = 1;
    } else if (t.Byte(6) == kRunning && m_stopped == 1) {
        m_graph.SetInteractive(0);
        m_graph.EnableScrolling(0);
        ResetSamples();
        m_stopped = 0;
    }
    ApplyAlarms(t.Byte(10));
}

void CTimeGraphPageWindow::OnTelegram(const CDeliveredTelegram& t)
{
    // A state answer dropped here leaves the chain at step 0; the start-up timer asks again, and a
    // later answer takes the step.
    if (m_readiness < 2)
        return;
    if (t.FrameType() == ModuleTelegram::kModuleState && t.Length() >= kStateLength)
        OnStatus(t);
    else if (Startup().IsComplete())
        OnSamples(t);
}

void CTimeGraphPageWindow::ApplyConfiguration(const CDeliveredTelegram& t)
{
    // Configuration answers can come repeatedly, so the count stops at 3.
    if (m_readiness < 3)
        ++m_readiness;
    ApplyDataRates(t);
}

void CTimeGraphPageWindow::ApplyCurrentSet(const CDeliveredTelegram& t)
{
    ApplyLimits(t);
    int window = 0;
    m_graph.GetTimeWindow(&window);
    // The graph is cleared only when the window really changes. Byte 9 of 30 with a high word of
    // 600 gives a range of 30 in 600; with a high word of 0 it gives 30 in 30.
    if (t.Byte(9) != window) {
        ResetSamples();
        const unsigned total = m_configWord >> 16;
        m_graph.SetTimeRange(t.Byte(9), total != 0 ? total : t.Byte(9));
    }
}

// --- Host messages ---------------------------------------------------------------------------

LRESULT CTimeGraphPageWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    ++m_readiness;
    // The word is stored before ApplyViewCurves, which reads it. In 0x02581300 the high word gives
    // a history of 600, bits 12 and 13 give scroll mode 1, and bits 8 and 9 show the first two
    // channels.
    m_configWord = static_cast<unsigned>(lParam);
    m_graph.SetScrollMode(static_cast<int>((m_configWord >> 12) & 3u));
    ApplyViewCurves();
    ResetSamples();
    const unsigned total = m_configWord >> 16;
    m_graph.SetTimeRange(kDefaultWindow, total != 0 ? total : kDefaultWindow);
    return 1;
}

LRESULT CTimeGraphPageWindow::OnSetColor(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        m_graph.SetColors(static_cast<int>(wParam), reinterpret_cast<const COLORREF*>(lParam));
    return 1;
}

LRESULT CTimeGraphPageWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    ApplyCurveTitles();
    m_graph.GetQuickMenu().ReloadTexts();
    return 1;
}

LRESULT CTimeGraphPageWindow::OnShowGrid(WPARAM wParam, LPARAM)
{
    m_graph.SetGrid(wParam != 0 ? 1 : 0);
    return 1;
}

LRESULT CTimeGraphPageWindow::OnGraphNavigate(WPARAM wParam, LPARAM lParam)
{
    PageFrame::NavigateGraph(m_graph, wParam, lParam);
    return 1;
}

LRESULT CTimeGraphPageWindow::OnDestroyPending(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CTimeGraphPageWindow::OnExportData(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 1;
    // Each requested channel the view's channel set shows becomes the bit of its number among
    // the shown channels; the others are dropped.
    WPARAM flags = wParam & 0xFFu;
    // Counts shown channels whether requested or not. With 0x100 and 0x400 shown, a request of
    // 0x401 makes 0x400 the second curve, so the flags become 0x201; the low byte passes
    // unchanged.
    int curve = 0;
    for (const WPARAM channel : {WPARAM{0x100}, WPARAM{0x200}, WPARAM{0x400}}) {
        if ((m_configWord & channel) == 0)
            continue;
        ++curve;
        if ((wParam & channel) != 0)
            flags |= static_cast<WPARAM>(0x100u << (curve - 1));
    }
    m_graph.ExportData(reinterpret_cast<CFile*>(lParam), flags);
    return 1;
}

}  // namespace PageFrame
