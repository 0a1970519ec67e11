/*
 * Turns the module's state and vector telegrams into a trace with two labels. OnInitWindow
 * registers for both kinds and requests one of each; the first telegram makes the hidden page
 * visible, and OnModuleOffline hides it again. State telegrams and the access level together
 * decide m_recording, and vector telegrams add points only while it is set. Show and Hide keep
 * m_shown in step with the windows, since resizing, printing and the magnifier depend on it.
 */
#include "vqdlm/m_xy/vectortrim/VectortrimWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleVector;  // 0x110
// A telegram of another length still brings the page online, but its contents are not read.
constexpr int kStateLength = 11;
constexpr int kVectorLength = 10;
constexpr COLORREF kLabelBack = RGB(64, 64, 64);
constexpr COLORREF kLabelText = RGB(255, 255, 255);
constexpr int kMargin = 10;

int64_t Now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// Joins two bytes, low byte first, and lets the cast to short restore the sign: 0xFB, 0xFF gives
// 0xFFFB, which is -5.
short SignedWord(const CDeliveredTelegram& telegram, int offset)
{
    return static_cast<short>(telegram.Byte(offset) | (telegram.Byte(offset + 1) << 8));
}

}  // namespace

BEGIN_MESSAGE_MAP(CVectortrimWindow, VectorPage::CMagnifiedPlotPage<PageFrame::CPageWindow>)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleVector)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CVectortrimWindow::CVectortrimWindow()
{
    Base::CreateBoldGuiFont(&m_labelFont);
    RepaintOnZoom(m_magnitude, m_elapsed);
}

// Destroys the window while the plot, the labels and the font still exist; the members are torn
// down only after this body.
CVectortrimWindow::~CVectortrimWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CVectortrimWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    {
        CClientDC dc(this);
        const PageFrame::CFrameColors colors = PageFrame::FrameColorsOf(&dc);
        m_background = colors.inactive;
        if (dc.GetDeviceCaps(BITSPIXEL) <= 8)
            m_backgroundWnd.SetRedActiveFrame();
    }
    CRect client;
    GetClientRect(&client);
    m_backgroundWnd.SetBkColor(m_background);
    m_backgroundWnd.Create(WS_CHILD | WS_VISIBLE, client, this, kBackgroundId);
    m_backgroundWnd.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    CRect inner = client;
    inner.DeflateRect(kMargin, kMargin);
    m_plot.Create(inner, this, kPlotId);
    m_plot.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    const int right = inner.right;
    const int bottom = inner.bottom;
    for (CLabel* label : {&m_magnitude, &m_elapsed}) {
        label->SetBkColor(kLabelBack);
        label->SetTextColor(kLabelText);
    }
    // Both labels are children of the plot, so their coordinates count from its corner and hiding
    // it hides them too. The elapsed label is created without WS_VISIBLE and waits for
    // StartRecording.
    m_magnitude.Create("", WS_CHILD | WS_VISIBLE, CRect(right - 80, bottom - 30, right - 30, bottom - 10), &m_plot,
                       kLabelId);
    m_elapsed.Create("", WS_CHILD, CRect(20, bottom - 30, 50, bottom - 10), &m_plot, kLabelId);
    // The labels use the font without owning it, so it must be a member that lives as long as they
    // do.
    m_magnitude.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.GetSafeHandle()), 0);
    m_elapsed.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_labelFont.GetSafeHandle()), 0);
    // The page waits hidden for its first telegram. Hide touches the plot and both labels, so it
    // has to follow their creation.
    Hide();
    return 0;
}

void CVectortrimWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message that arrives before OnCreate has made the children has nothing to lay out.
    if (m_backgroundWnd.GetSafeHwnd() == nullptr)
        return;
    m_backgroundWnd.MoveWindow(0, 0, cx, cy);
    const int right = cx - kMargin;
    const int bottom = cy - kMargin;
    m_plot.MoveWindow(kMargin, kMargin, right - kMargin, bottom - kMargin);
    // With the margin of 10 taken off, a view 211 wide and 60 high keeps the magnitude label (201
    // and 50), while a width of 210 or a height of 59 hides both labels.
    if (right <= 200 || bottom < 50) {
        m_magnitude.ShowWindow(SW_HIDE);
        m_elapsed.ShowWindow(SW_HIDE);
        return;
    }
    // The m_shown test keeps a resize from showing the label on an offline page.
    if (!m_magnitude.IsWindowVisible() && m_shown)
        m_magnitude.ShowWindow(SW_SHOW);
    m_magnitude.MoveWindow(right - 128, bottom - 39, 105, 20);
    m_elapsed.MoveWindow(10, bottom - 39, 60, 20);
}

LRESULT CVectortrimWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_moduleAddress = static_cast<int>(wParam);
    // Only an exact match counts as service level; every other value is treated as below it. The
    // registration that follows precedes the two requests, so that their answers find this window
    // registered.
    m_serviceLevel = static_cast<DWORD>(lParam) == kServiceLevel ? TRUE : FALSE;
    ::Notify(m_hWnd, kNotifyMask, m_moduleAddress);
    ::SendData(ModuleTelegram::kModuleState, m_moduleAddress, nullptr, 0);
    ::SendData(ModuleTelegram::kDataBlock3, m_moduleAddress, nullptr, 0);
    return 1;
}

void CVectortrimWindow::Show()
{
    m_plot.ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    // The same limits as in OnSize; the two places must change together.
    if (client.Width() - kMargin > 200 && client.Height() - kMargin >= 50)
        m_magnitude.ShowWindow(SW_SHOW);
    m_shown = TRUE;
    m_backgroundWnd.SetOffline(FALSE);
}

void CVectortrimWindow::Hide()
{
    m_plot.ShowWindow(SW_HIDE);
    m_magnitude.ShowWindow(SW_HIDE);
    m_elapsed.ShowWindow(SW_HIDE);
    m_shown = FALSE;
    m_backgroundWnd.SetOffline(TRUE);
}

// Recording flag, start time and trace are left alone, so a module that comes back continues the
// trace it had.
LRESULT CVectortrimWindow::OnModuleOffline(WPARAM, LPARAM)
{
    Hide();
    return 0;
}

LRESULT CVectortrimWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_active = wParam != 0 ? TRUE : FALSE;
    m_backgroundWnd.SetActive(m_active);
    return 1;
}

// Only stores the level. A running recording is not stopped here but by the next telegram with
// state 2, 3, 6, 9 or 10.
LRESULT CVectortrimWindow::OnAccessLevelChanged(WPARAM wParam, LPARAM)
{
    m_serviceLevel = static_cast<DWORD>(wParam) == kServiceLevel ? TRUE : FALSE;
    return 1;
}

void CVectortrimWindow::ShowElapsed()
{
    CString text;
    text.Format("%lld s", static_cast<long long>(Now() - m_startTime));
    m_elapsed.SetWindowText(text);
}

void CVectortrimWindow::StartRecording()
{
    m_startTime = Now();
    m_elapsed.ShowWindow(SW_SHOW);
    m_plot.Clear();
    m_recording = TRUE;
}

LRESULT CVectortrimWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Comes before the checks, so even a telegram that is then ignored ends the offline display.
    if (!m_shown)
        Show();
    if (telegram.FrameType() != ModuleTelegram::kModuleState || telegram.Length() != kStateLength)
        return 1;
    const int state = telegram.Byte(6);
    switch (state) {
    case 1:
        // Writes the final time once more before the recording stops; the trace stays on view.
        if (m_recording)
            ShowElapsed();
        m_recording = FALSE;
        break;
    case 2:
    case 3:
    case 6:
    case 9:
    case 10:
        if (!m_serviceLevel) {
            m_recording = FALSE;
            break;
        }
        // A change among these states keeps the running trace and its start time: 2, 3, 9 in a row
        // draws one trace.
        if (!m_recording)
            StartRecording();
        // Bit 0x08 of byte 7 chooses the colour, and only in these two states: 0x08 gives green,
        // 0x00 red.
        if (state == 9 || state == 10)
            m_plot.SetTraceColor((telegram.Byte(7) & 0x08) != 0 ? CXYWnd::kGreen : CXYWnd::kRed);
        break;
    case 4:
    case 5:
        // Old points go only if the state before was 1 or 2; coming from 3, new points join the
        // existing trace. The access level is not asked here.
        if (m_previousState == 1 || m_previousState == 2) {
            m_plot.Clear();
            m_elapsed.ShowWindow(SW_HIDE);
        }
        m_recording = TRUE;
        break;
    default:
        break;
    }
    // States without a case are remembered too, so 2, 7, 4 does not clear the trace.
    m_previousState = state;
    return 1;
}

LRESULT CVectortrimWindow::OnModuleVector(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_shown)
        Show();
    // Vectors outside a recording change neither the label nor the plot.
    if (telegram.FrameType() != ModuleTelegram::kDataBlock3 || telegram.Length() != kVectorLength || !m_recording)
        return 1;
    const int x = SignedWord(telegram, 6);
    const int y = SignedWord(telegram, 8);
    m_magnitude.SetWindowText(VectorPage::VectorText(x, y));
    m_plot.AddPoint(x, y);
    ShowElapsed();
    return 1;
}

void CVectortrimWindow::PrintPlot(CDC& printer)
{
    CFont font;
    // Converts 12 points to printer dots: at 300 dpi 12 * 300 / 72 = 50. The negative sign makes
    // GDI take it as character height, not cell height. The plot then starts at 3 * 50 = 150.
    const int height = -::MulDiv(12, printer.GetDeviceCaps(LOGPIXELSY), 72);
    font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    CFont* previousFont = printer.SelectObject(&font);
    const int textHeight = -height;
    printer.TextOut(5, textHeight, GetText("Falcon"));
    printer.SelectObject(previousFont);

    const int top = 3 * textHeight;
    double factor = 1.0;
    {
        CClientDC screen(this);
        const double horizontal =
            static_cast<double>(printer.GetDeviceCaps(LOGPIXELSX)) / std::max(1, screen.GetDeviceCaps(LOGPIXELSX));
        const double vertical =
            static_cast<double>(printer.GetDeviceCaps(LOGPIXELSY)) / std::max(1, screen.GetDeviceCaps(LOGPIXELSY));
        // One factor serves both axes so the plot keeps its proportions; it comes from the axis
        // with the lower printer resolution. A 300 dpi printer and a 96 dpi screen give 3.125, so
        // 270 pixels become 843 dots.
        factor = printer.GetDeviceCaps(LOGPIXELSX) <= printer.GetDeviceCaps(LOGPIXELSY) ? horizontal : vertical;
    }
    CRect plot;
    m_plot.GetClientRect(&plot);
    const int width = static_cast<int>(plot.Width() * factor);
    const int plotHeight = static_cast<int>(plot.Height() * factor);
    CPen black(PS_SOLID, 4, RGB(0, 0, 0));
    CPen grey(PS_SOLID, 2, RGB(128, 128, 128));
    CPen* previousPen = printer.SelectObject(&black);
    CGdiObject* previousBrush = printer.SelectStockObject(NULL_BRUSH);
    printer.Rectangle(0, top, width, top + plotHeight);
    printer.MoveTo(0, top + plotHeight / 2);
    printer.LineTo(width, top + plotHeight / 2);
    printer.MoveTo(width / 2, top);
    printer.LineTo(width / 2, top + plotHeight);

    // Moves the origin so that x = 0, y = top is the plot's centre; grid and trace below are drawn
    // relative to it.
    const CPoint origin = printer.SetViewportOrg(width / 2, plotHeight / 2);
    const double zoom = m_plot.GetZoom();
    const int spacing = static_cast<int>(20 * zoom * factor);
    printer.SelectObject(&grey);
    if (spacing > 0) {  // a spacing of 0 (far coarser printer, smallest zoom) draws no grid
        // Starts one spacing away from the centre, so the black axes are not overdrawn in grey.
        for (int k = spacing; k < plotHeight / 2; k += spacing) {
            for (int y : {top + k, top - k}) {
                printer.MoveTo(-width / 2, y);
                printer.LineTo(width / 2, y);
            }
        }
        for (int k = spacing; k < width / 2; k += spacing) {
            for (int x : {k, -k}) {
                printer.MoveTo(x, top - plotHeight / 2);
                printer.LineTo(x, top + plotHeight / 2);
            }
        }
    }
    printer.SelectObject(&black);
    const std::vector<POINT> points = m_plot.GetPlane1Points();
    // Points are stored unzoomed, so zoom and printer factor are applied here: x = 20 at zoom 1
    // and factor 3.125 lands at 62.
    for (size_t i = 0; i < points.size(); ++i) {
        const int x = static_cast<int>(points[i].x * zoom * factor);
        const int y = top + static_cast<int>(points[i].y * zoom * factor);
        if (i == 0)
            printer.MoveTo(x, y);
        else
            printer.LineTo(x, y);
    }
    // The caller gets its origin back, and the local pens must be deselected before their
    // destructors delete them.
    printer.SetViewportOrg(origin);
    printer.SelectObject(previousBrush);
    printer.SelectObject(previousPen);
}

LRESULT CVectortrimWindow::OnPrintView(WPARAM wParam, LPARAM)
{
    // An offline page prints nothing and answers 0; 1 means the plot was drawn.
    if (!m_shown)
        return 0;
    CDC* printer = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    if (printer == nullptr || printer->GetSafeHdc() == nullptr)
        return 0;
    PrintPlot(*printer);
    Invalidate(TRUE);
    UpdateWindow();
    return 1;
}
