#include "vqdlm/m_ae/emitbasic1/AEWindow.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr UINT_PTR kStartupTimer = 1;  // 200 ms: the pending start-up request again
constexpr UINT_PTR kRepeatTimer = 2;   // 250 ms: auto-repeat of a quick-menu step
constexpr UINT kStartupPeriodMs = 200;
constexpr UINT kRepeatPeriodMs = 250;
constexpr DWORD kNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet
    | Devlink::kNotifyModuleVector;
constexpr int kCounterModulo = 60000;
constexpr int kSampleHeader = CDeliveredTelegram::kData + 2;  // slot bytes before the first sample

using Cycle = PageFrame::CRequestCycle;
constexpr int kStartupRunning = 5;

// The start-up: the module state, the configuration, the quick menu's minimum, maximum and
// current set, each answered with its least length; the timer asks again for the pending one.
std::vector<Cycle::Link> StartupLinks()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, Cycle::kAny, Cycle::kNone, 0, 1, 11},
            {1, configuration, 0, Cycle::kNone, 0, 2, 18},
            {2, sets, 125, Cycle::kNone, 0, 3, 25},
            {3, sets, 127, Cycle::kNone, 0, 4, 25},
            {4, sets, 0, Cycle::kNone, 0, kStartupRunning, 25}};
}

std::vector<Cycle::Repeat> StartupRepeats()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, Cycle::kNoSubCode, 0}, {1, configuration, 0, 1}, {2, sets, 125, 2}, {3, sets, 127, 3},
            {4, sets, 0, 4}};
}

}  // namespace

double DecodeDataRate(int code)
{
    switch ((code & 0xFF) / 16) {
    case 2: return 1;
    case 3: return 2;
    case 4: return 5;
    case 5: return 10;
    case 6: return 20;
    case 7: return 50;
    case 8: return 100;
    case 9: return 200;
    case 10: return 500;
    case 11: return 1000;
    default: return 0.5;
    }
}

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESTATE, OnModuleTelegram)
ON_MESSAGE(WM_MODULEDATA, OnModuleTelegram)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleTelegram)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_SETCOLOR, OnSetColor)
ON_MESSAGE(WM_SHOWGRID, OnShowGrid)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_EXPORTDATA, OnExportData)
END_MESSAGE_MAP()

CAEWindow::CAEWindow()
    : m_startup(0, kStartupRunning, StartupLinks(), StartupRepeats(), [this](int command, int subCode) {
          const BYTE data = static_cast<BYTE>(subCode);
          SendToModule(command, subCode == Cycle::kNoSubCode ? nullptr : &data, subCode == Cycle::kNoSubCode ? 0 : 1);
      })
{
}

CAEWindow::~CAEWindow()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

void CAEWindow::SendToModule(int command, const BYTE* data, int length) const
{
    SendData(command, m_moduleAddress & 0xFF, data, length);
}

CAEWindow::Curves CAEWindow::CurvesOfChannels() const
{
    Curves c;
    const unsigned set = m_configWord & 0x700u;
    int next = 1;
    if (set & 0x100u)
        c.ae = next++;
    if (set & 0x200u)
        c.crash = next++;
    if (set & 0x400u)
        c.voltage = next++;
    return c;
}

void CAEWindow::ApplyCurves()
{
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const CString voltage = GetText("VOLTAGE_CHANNEL");
    switch (m_configWord & 0x700u) {
    case 0x100: m_graph.SetCurves(1, ae.GetString(), 1000); m_graph.ShowItems(4, 1, 2, 3, 4); break;
    case 0x200: m_graph.SetCurves(1, crash.GetString(), 1000); m_graph.ShowItems(1, 6); break;
    case 0x300:
        m_graph.SetCurves(2, ae.GetString(), 1000, crash.GetString(), 1000);
        m_graph.ShowItems(5, 1, 2, 3, 4, 6);
        break;
    case 0x400: m_graph.SetCurves(1, voltage.GetString(), 1000); m_graph.ShowItems(1, 5); break;
    case 0x500:
        m_graph.SetCurves(2, ae.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(5, 1, 2, 3, 4, 5);
        break;
    case 0x600:
        m_graph.SetCurves(2, crash.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(2, 5, 6);
        break;
    case 0x700:
        m_graph.SetCurves(3, ae.GetString(), 1000, crash.GetString(), 1000, voltage.GetString(), 1000);
        m_graph.ShowItems(6, 1, 2, 3, 4, 5, 6);
        break;
    default: break;
    }
}

void CAEWindow::ApplyTitles()
{
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const CString voltage = GetText("VOLTAGE_CHANNEL");
    switch (m_configWord & 0x700u) {
    case 0x100: m_graph.SetCurveTitles(1, ae.GetString()); break;
    case 0x200: m_graph.SetCurveTitles(1, crash.GetString()); break;
    case 0x300: m_graph.SetCurveTitles(2, ae.GetString(), crash.GetString()); break;
    case 0x400: m_graph.SetCurveTitles(1, voltage.GetString()); break;
    case 0x500: m_graph.SetCurveTitles(2, ae.GetString(), voltage.GetString()); break;
    case 0x600: m_graph.SetCurveTitles(2, crash.GetString(), voltage.GetString()); break;
    case 0x700: m_graph.SetCurveTitles(3, ae.GetString(), crash.GetString(), voltage.GetString()); break;
    default: break;
    }
}

void CAEWindow::ForgetCounters()
{
    for (int i = 0; i < 3; ++i) {
        m_lastCounter[i] = -1;
        m_lastCount[i] = -1;
    }
}

// --- Creation, layout, painting --------------------------------------------------------------

int CAEWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_background, m_activeColor);
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(10, 10);
    m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, 101);
    SetOffline(true);
    return 0;
}

void CAEWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_graph.GetSafeHwnd() != nullptr)
        m_graph.MoveWindow(10, 10, cx - 20, cy - 20);
}

void CAEWindow::DrawSelectionFrame(CDC& dc, bool selected)
{
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawSelectionFrame(&dc, client, selected ? m_activeColor : m_background);
}

void CAEWindow::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (!m_online) {
        dc.FillSolidRect(&client, m_background);
        CFont font;
        Base::CreateBoldGuiFont(&font);
        CFont* oldFont = dc.SelectObject(&font);
        dc.TextOut(w / 2 - 100, h / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(oldFont);
    }
    CPen* oldPen = dc.SelectObject(CPen::FromHandle(reinterpret_cast<HPEN>(::GetStockObject(WHITE_PEN))));
    dc.MoveTo(w - 4, 3);
    dc.LineTo(3, 3);
    dc.LineTo(3, h - 4);
    CPen dark(PS_SOLID, 1, 0x646F71);
    dc.SelectObject(&dark);
    dc.MoveTo(w - 4, 4);
    dc.LineTo(w - 4, h - 4);
    dc.LineTo(2, h - 4);
    dc.SelectObject(oldPen);
    DrawSelectionFrame(dc, m_selected != 0);
    CPen back(PS_SOLID, 1, m_background);
    oldPen = dc.SelectObject(&back);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    for (int i = 4; i <= 9; ++i)
        dc.Rectangle(i, i, w - i, h - i);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// --- Online state and timers -----------------------------------------------------------------

void CAEWindow::SetOffline(bool offline)
{
    if (offline) {
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.ShowWindow(SW_HIDE);
        m_online = 0;
        if (m_stopped == 0) {
            ForgetCounters();
            m_graph.Reset();
        }
    } else {
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.ShowWindow(SW_SHOW);
        m_startup.SetStep(0);
        m_startup.SendCurrent();
        SetTimer(kStartupTimer, kStartupPeriodMs);
        m_online = 1;
    }
    Invalidate(TRUE);
}

void CAEWindow::OnTimer(UINT_PTR id)
{
    if (id == kStartupTimer) {
        if (!m_startup.RepeatRequest())
            KillTimer(kStartupTimer);
        return;
    }
    if (id == kRepeatTimer) {
        CWnd* cockpit = CWnd::FindWindow(nullptr, Base::kCockpitWindowTitle);
        if (cockpit == nullptr)
            return;
        if (::GetForegroundWindow() != cockpit->GetSafeHwnd()) {
            KillTimer(kRepeatTimer);
            return;
        }
        if (m_repeatDirection == 1)
            m_graph.GetQuickMenu().Increment(m_moduleAddress);
        else if (m_repeatDirection == 2)
            m_graph.GetQuickMenu().Decrement(m_moduleAddress);
        return;
    }
    CWnd::OnTimer(id);
}

// --- Telegrams -------------------------------------------------------------------------------

void CAEWindow::OnSamples(int curve, const CDeliveredTelegram& t)
{
    const int n = t.Length() - kSampleHeader;
    for (int i = 0; i < n; ++i)
        m_graph.DrawCurves(curve, t.Byte(kSampleHeader + i));
    if (curve == 0)
        return;
    const int c = t.Byte(6) | (t.Byte(7) << 8);
    int& last = m_lastCounter[curve - 1];
    int& count = m_lastCount[curve - 1];
    if (last != -1) {
        const int expected = c >= last ? c - last : c - last + kCounterModulo;
        if (count != expected) {
            const int gap = expected - count;
            m_graph.SkipSamples(curve, gap < 0 ? -gap : gap);
        }
    }
    last = c;
    count = n;
}

LRESULT CAEWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (!m_online)
        SetOffline(false);
    if (m_readiness < 2)
        return 1;
    const Curves curves = CurvesOfChannels();
    const int type = t.FrameType();
    if (type == ModuleTelegram::kModuleState && t.Length() >= 11) {
        m_startup.Advance(type, t.Byte(6), t.Length());
        if (t.Byte(6) == 1) {
            if (m_stopped == 0) {
                m_graph.SetInteractive(1);
                m_graph.EnableScrolling(1);
            }
            m_stopped = 1;
        } else if (t.Byte(6) == 2) {
            if (m_stopped == 1) {
                m_graph.SetInteractive(0);
                m_graph.EnableScrolling(0);
                ForgetCounters();
                m_graph.Reset();
            }
            m_stopped = 0;
        }
        m_graph.SetAlarmState(curves.ae, t.Byte(10) & 1);
        m_graph.SetAlarmState(curves.crash, t.Byte(10) & 1);
        m_graph.SetAlarmState(curves.voltage, t.Byte(10) & 2);
    } else if ((type == ModuleTelegram::kDataBlock1 || type == ModuleTelegram::kDataBlock2 ||
                type == ModuleTelegram::kDataBlock3) &&
               t.Length() >= kSampleHeader && m_startup.IsComplete()) {
        // A sample telegram shorter than its counter carries nothing to draw: it is ignored.
        const int curve = type == ModuleTelegram::kDataBlock1   ? curves.ae
                          : type == ModuleTelegram::kDataBlock2 ? curves.crash
                                                                : curves.voltage;
        OnSamples(curve, t);
    }
    return 1;
}

LRESULT CAEWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    const int type = t.FrameType();
    if (type == ModuleTelegram::kConfiguration && t.Length() >= 18 && t.Byte(6) == 0) {
        m_startup.Advance(type, 0, t.Length());
        if (m_readiness < 3)
            ++m_readiness;
        const Curves c = CurvesOfChannels();
        const double ae = DecodeDataRate(t.Byte(10));
        const double crash = DecodeDataRate(t.Byte(11));
        const double voltage = DecodeDataRate(t.Byte(12));
        switch (m_configWord & 0x700u) {
        case 0x100: m_graph.SetDataRates(1, c.ae, ae); break;
        case 0x200: m_graph.SetDataRates(1, c.crash, crash); break;
        case 0x300: m_graph.SetDataRates(2, c.ae, ae, c.crash, crash); break;
        case 0x400: m_graph.SetDataRates(1, c.voltage, voltage); break;
        case 0x500: m_graph.SetDataRates(2, c.ae, ae, c.voltage, voltage); break;
        case 0x600: m_graph.SetDataRates(2, c.crash, crash, c.voltage, voltage); break;
        case 0x700: m_graph.SetDataRates(3, c.ae, ae, c.crash, crash, c.voltage, voltage); break;
        default: break;
        }
    } else if (type == ModuleTelegram::kSets && t.Length() >= 25) {
        const BYTE* answer = t.Bytes(7, CQuickMenu::kAnswerSize);
        CQuickMenu& menu = m_graph.GetQuickMenu();
        if (t.Byte(6) == 125) {
            m_startup.Advance(type, 125, t.Length());
            menu.SetMinValues(answer);
        } else if (t.Byte(6) == 127) {
            m_startup.Advance(type, 127, t.Length());
            menu.SetMaxValues(answer);
        } else if (t.Byte(6) == 0) {
            if (m_startup.Advance(type, 0, t.Length()))
                KillTimer(kStartupTimer);
            menu.SetCurrentValues(answer);
            m_graph.SetSetNumber(t.Byte(7));
            const struct {
                int line;
                int byte;
            } limits[] = {{1, 15}, {2, 16}, {3, 17}, {4, 18}, {5, 21}, {6, 24}};
            for (const auto& limit : limits) {
                if (t.Byte(limit.byte) < 100)
                    m_graph.SetLimit(limit.line, t.Byte(limit.byte));
            }
            int window = 0;
            m_graph.GetTimeWindow(&window);
            if (t.Byte(9) != window) {
                ForgetCounters();
                m_graph.Reset();
                const unsigned total = m_configWord >> 16;
                m_graph.SetTimeRange(t.Byte(9), total != 0 ? total : t.Byte(9));
            }
        }
    }
    return 1;
}

// --- Host messages ---------------------------------------------------------------------------

LRESULT CAEWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    Notify(GetSafeHwnd(), kNotifyMask, m_moduleAddress);
    ++m_readiness;
    CAESysDB database;
    if (database.InitDatabase(m_moduleAddress)) {
        unsigned long long mask = 0;
        if (database.GetMaskValue(m_moduleAddress, mask, 1) != 0 && (mask & 0x3FFFFFull) != 0)
            m_graph.GetQuickMenu().SetMask(static_cast<DWORD>(mask & 0xFFFFFFFFull));
        database.CloseDatabase();
    }
    SendToModule(8, nullptr, 0);
    return 1;
}

LRESULT CAEWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    CClientDC dc(this);
    DrawSelectionFrame(dc, wParam != 0);
    m_selected = wParam != 0 ? 1 : 0;
    return 1;
}

LRESULT CAEWindow::OnPrintView(WPARAM wParam, LPARAM)
{
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    m_graph.Print(dc);
    return 1;
}

LRESULT CAEWindow::OnModuleOffline(WPARAM, LPARAM)
{
    SetOffline(true);
    return 1;
}

LRESULT CAEWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    CQuickMenu& menu = m_graph.GetQuickMenu();
    switch (wParam) {
    case 2:
        m_repeatDirection = static_cast<int>(lParam);
        if (lParam == 1)
            menu.Increment(m_moduleAddress);
        else if (lParam == 2)
            menu.Decrement(m_moduleAddress);
        SetTimer(kRepeatTimer, kRepeatPeriodMs);
        break;
    case 3: KillTimer(kRepeatTimer); break;
    case 4:
        if (lParam == 1)
            menu.SelectNext();
        else if (lParam == 2)
            menu.SelectPrevious();
        break;
    case 7:
        if (lParam == 3)
            m_graph.ShowQuickMenu(TRUE);
        else if (lParam == 4)
            m_graph.ShowQuickMenu(FALSE);
        else if (lParam == 5)
            menu.StoreSet(m_moduleAddress);
        break;
    default: break;
    }
    return 1;
}

LRESULT CAEWindow::OnConfigWindow(WPARAM, LPARAM lParam)
{
    ++m_readiness;
    m_configWord = static_cast<unsigned>(lParam);
    m_graph.SetScrollMode(static_cast<int>((m_configWord >> 12) & 3u));
    ApplyCurves();
    ForgetCounters();
    m_graph.Reset();
    const unsigned total = m_configWord >> 16;
    m_graph.SetTimeRange(10, total != 0 ? total : 10);
    return 1;
}

LRESULT CAEWindow::OnSetColor(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 0)
        m_graph.SetColors(static_cast<int>(wParam), reinterpret_cast<const COLORREF*>(lParam));
    return 1;
}

LRESULT CAEWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    ApplyTitles();
    m_graph.GetQuickMenu().ReloadTexts();
    return 1;
}

LRESULT CAEWindow::OnShowGrid(WPARAM wParam, LPARAM)
{
    m_graph.SetGrid(wParam != 0 ? 1 : 0);
    return 1;
}

LRESULT CAEWindow::OnGraphNavigate(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 16 && lParam == 17)
        m_graph.ZoomOut();
    else if (wParam == 16 && lParam == 18)
        m_graph.ZoomIn();
    else if (wParam == 32 && lParam == 33)
        m_graph.Scroll(-1);
    else if (wParam == 32 && lParam == 34)
        m_graph.Scroll(1);
    return 1;
}

LRESULT CAEWindow::OnDestroyPending(WPARAM, LPARAM)
{
    return 0;
}

LRESULT CAEWindow::OnExportData(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        return 1;
    const Curves c = CurvesOfChannels();
    WPARAM flags = wParam & 0xFFu;
    const struct {
        WPARAM channel;
        int curve;
    } map[] = {{0x100, c.ae}, {0x200, c.crash}, {0x400, c.voltage}};
    for (const auto& m : map) {
        if ((wParam & m.channel) != 0 && m.curve != 0)
            flags |= static_cast<WPARAM>(0x100u << (m.curve - 1));
    }
    m_graph.ExportData(reinterpret_cast<CFile*>(lParam), flags);
    return 1;
}
