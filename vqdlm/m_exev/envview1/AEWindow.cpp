#include "vqdlm/m_exev/envview1/AEWindow.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/timegraph/GraphMessages.h"

#include <algorithm>
#include <cstdlib>

using Devlink::CDeliveredTelegram;

namespace {

constexpr UINT_PTR kEnvStartupTimer = 1;  // 200 ms: the pending start-up request again
constexpr UINT_PTR kEnvRepeatTimer = 2;   // 250 ms: auto-repeat of a quick-menu step
constexpr UINT kEnvStartupMs = 200;
constexpr UINT kEnvRepeatMs = 250;
constexpr DWORD kEnvNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet
    | Devlink::kNotifyModuleVector;
constexpr int kEnvCounterModulo = 60000;
constexpr int kEnvGroupsStart = CDeliveredTelegram::kData + 2;  // slot byte 8: the first sample
constexpr int kEnvGroupBytes = 4;                                // value, lower, upper, flags
constexpr int kEnvRunning = 5;
constexpr BYTE kCorrectionCommand = 0x01;  // envelope correction, bytes 0 and 1 of the block

using EnvCycle = PageFrame::CRequestCycle;

std::vector<EnvCycle::Link> EnvStartupLinks()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, EnvCycle::kAny, EnvCycle::kNone, 0, 1, 11},
            {1, configuration, 0, EnvCycle::kNone, 0, 2, 18},
            {2, sets, 125, EnvCycle::kNone, 0, 3, 25},
            {3, sets, 127, EnvCycle::kNone, 0, 4, 25},
            {4, sets, 0, EnvCycle::kNone, 0, kEnvRunning, 25}};
}

std::vector<EnvCycle::Repeat> EnvStartupRepeats()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, EnvCycle::kNoSubCode, 0}, {1, configuration, 0, 1}, {2, sets, 125, 2},
            {3, sets, 127, 3}, {4, sets, 0, 4}};
}

// The rate of the AE samples from the configuration's rate byte (its high nibble).
double EnvDataRate(int code)
{
    const int nibble = (code & 0xFF) / 16;
    return nibble >= 2 && nibble <= 11 ? CAEGraph::DataRateOfCode(nibble) : 0.5;
}

void PutLittleEndian(BYTE* target, int value)
{
    const auto bits = static_cast<unsigned>(value);
    for (int i = 0; i < 4; ++i)
        target[i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
}

}  // namespace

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
ON_MESSAGE(WM_ENVELOPECORRECT, OnEnvelopeCorrect)
END_MESSAGE_MAP()

CAEWindow::CAEWindow()
    : m_startup(0, kEnvRunning, EnvStartupLinks(), EnvStartupRepeats(), [this](int command, int subCode) {
          const BYTE data = static_cast<BYTE>(subCode);
          const bool bare = subCode == EnvCycle::kNoSubCode;
          SendToModule(command, bare ? nullptr : &data, bare ? 0 : 1);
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

void CAEWindow::ForgetCounter()
{
    m_lastCounter = -1;
    m_lastCount = -1;
}

// --- Creation, layout, painting --------------------------------------------------------------

int CAEWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_background, m_activeColor);
    CClientDC screen(this);
    m_graph.m_envelope.m_color = screen.GetDeviceCaps(BITSPIXEL) > 8 ? 0x804000 : 0xFF0000;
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
    PageFrame::DrawSelectionFrame(&dc, client, m_selected ? m_activeColor : m_background);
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
            ForgetCounter();
            m_graph.Reset();
        }
    } else {
        if (m_graph.GetSafeHwnd() != nullptr)
            m_graph.ShowWindow(SW_SHOW);
        m_startup.SetStep(0);
        m_startup.SendCurrent();
        SetTimer(kEnvStartupTimer, kEnvStartupMs);
        m_online = 1;
    }
    Invalidate(TRUE);
}

void CAEWindow::OnTimer(UINT_PTR id)
{
    if (id == kEnvStartupTimer) {
        if (!m_startup.RepeatRequest())
            KillTimer(kEnvStartupTimer);
        return;
    }
    if (id == kEnvRepeatTimer) {
        CWnd* cockpit = CWnd::FindWindow(nullptr, Base::kCockpitWindowTitle);
        if (cockpit == nullptr)
            return;
        if (::GetForegroundWindow() != cockpit->GetSafeHwnd()) {
            KillTimer(kEnvRepeatTimer);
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

void CAEWindow::OnStatus(const CDeliveredTelegram& t)
{
    m_startup.Advance(ModuleTelegram::kModuleState, t.Byte(6), t.Length());
    if (t.Byte(6) == 1 && m_stopped == 0) {
        m_graph.SetInteractive(1);
        m_graph.EnableScrolling(1);
        m_stopped = 1;
    } else if (t.Byte(6) == 2 && m_stopped == 1) {
        m_graph.SetInteractive(0);
        m_graph.EnableScrolling(0);
        ForgetCounter();
        m_graph.Reset();
        m_stopped = 0;
    }
    m_graph.SetAlarmState(1, t.Byte(10) & 1);
}

void CAEWindow::OnEnvelopeSamples(const CDeliveredTelegram& t)
{
    // Whole groups only: a partial last group is dropped, never read past the frame.
    const int groups = (t.Length() - kEnvGroupsStart) / kEnvGroupBytes;
    for (int k = 0; k < groups; ++k) {
        const int at = kEnvGroupsStart + k * kEnvGroupBytes;
        m_graph.DrawEnvelopeSample(t.Byte(at), t.Byte(at + 1), t.Byte(at + 2), t.Byte(at + 3));
    }
    const int counter = t.Byte(6) | (t.Byte(7) << 8);
    if (m_lastCounter != -1) {
        const int d = counter >= m_lastCounter ? counter - m_lastCounter : counter - m_lastCounter + kEnvCounterModulo;
        if (d != m_lastCount && m_graph.GetCurveCount() >= 1)
            m_graph.SkipSamples(1, std::abs(d - m_lastCount));
    }
    m_lastCount = groups;
    m_lastCounter = counter;
}

LRESULT CAEWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (!m_online)
        SetOffline(false);
    if (m_readiness < 2)
        return 1;
    const int type = t.FrameType();
    if (type == ModuleTelegram::kModuleState && t.Length() >= 11)
        OnStatus(t);
    else if (type == ModuleTelegram::kDataBlock4 && t.Length() >= kEnvGroupsStart && m_startup.IsComplete())
        OnEnvelopeSamples(t);
    return 1;
}

LRESULT CAEWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (!m_online)
        SetOffline(false);
    const int type = t.FrameType();
    if (type == ModuleTelegram::kConfiguration && t.Length() >= 18 && t.Byte(6) == 0) {
        m_startup.Advance(type, 0, t.Length());
        if (m_readiness < 3)
            ++m_readiness;
        m_graph.SetDataRates(1, 1, EnvDataRate(t.Byte(13)));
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
                KillTimer(kEnvStartupTimer);
            menu.SetCurrentValues(answer);
            m_graph.SetSetNumber(t.Byte(7));
            int window = 0;
            m_graph.GetTimeWindow(&window);
            if (t.Byte(9) != window) {
                ForgetCounter();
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
    Notify(GetSafeHwnd(), kEnvNotifyMask, m_moduleAddress);
    ++m_readiness;
    {
        CAESysDB database;
        if (database.InitDatabase(m_moduleAddress)) {
            unsigned long long mask = 0;
            if (database.GetMaskValue(m_moduleAddress, mask, 1) != 0 && (mask & 0x3FFFFFull) != 0)
                m_graph.GetQuickMenu().SetMask(static_cast<DWORD>(mask & 0xFFFFFFFFull));
        }
    }
    SendToModule(ModuleTelegram::kModuleState, nullptr, 0);
    return 1;
}

LRESULT CAEWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    DrawSelectionFrameNow(wParam != 0 ? m_activeColor : m_background);
    m_selected = wParam != 0 ? 1 : 0;
    return 1;
}

LRESULT CAEWindow::OnPrintView(WPARAM, LPARAM)
{
    return 0;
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
        SetTimer(kEnvRepeatTimer, kEnvRepeatMs);
        break;
    case 3: KillTimer(kEnvRepeatTimer); break;
    case 4:
        if (lParam == 1)
            menu.SelectNext();
        else if (lParam == 2)
            menu.SelectPrevious();
        break;
    case 7:
        if (lParam == 3)
            m_graph.ShowQuickMenu(TRUE);
        else if (lParam == 4 && menu.IsShown())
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
    m_graph.m_envelope.m_active = 1;
    m_graph.m_envelope.m_segmentRecording = 0;
    const CString ae = GetText("AE_CHANNEL");
    m_graph.SetCurves(1, ae.GetString(), 1000);
    ForgetCounter();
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
    const CString ae = GetText("AE_CHANNEL");
    m_graph.SetCurveTitles(1, ae.GetString());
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
    // Each requested channel the view's channel set shows becomes the bit of its number among
    // the shown channels; the others are dropped.
    WPARAM flags = wParam & 0xFFu;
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

std::array<BYTE, CAEWindow::kCorrectionLength> CAEWindow::CorrectionBlock(WPARAM first, LPARAM second) const
{
    unsigned oldest = 0;
    for (int curve = 1; curve <= m_graph.GetCurveCount(); ++curve) {
        if (m_graph.GetSampleCount(curve) == 0)
            continue;
        const double index = m_graph.GetSample(curve, 0).x;
        const auto shift = static_cast<unsigned>(static_cast<long long>((index * m_graph.GetRate(curve) + 0.5) / 10));
        oldest = std::max(oldest, shift);
    }
    const int offset = static_cast<int>(oldest / 10.0 + 0.5);
    const int a = static_cast<int>(first);
    const int b = static_cast<int>(second);
    std::array<BYTE, kCorrectionLength> block{kCorrectionCommand, kCorrectionCommand};
    PutLittleEndian(&block[2], std::min(a, b) + offset);
    PutLittleEndian(&block[6], std::max(a, b) + offset);
    return block;
}

LRESULT CAEWindow::OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam)
{
    const std::array<BYTE, kCorrectionLength> block = CorrectionBlock(wParam, lParam);
    CLogComponent* log = PageFrame::CPageLibrary::LibraryLog();
    if (log != nullptr && log->GetLevel() != 0) {
        auto read = [&](size_t at) {
            return static_cast<int>(block[at] | (block[at + 1] << 8) | (block[at + 2] << 16)
                                    | (static_cast<unsigned>(block[at + 3]) << 24));
        };
        const int start = read(2);
        const int end = read(6);
        log->LogDump(__FILE__, static_cast<DWORD>(__LINE__), "CAEWindow::OnEnvelopeCorrect", 0x8000, "Debug",
                     block.data(), kCorrectionLength, "OnEnvelopeCorrect(wParam=%d, lParam=%d)", start, end);
    }
    SendToModule(ModuleTelegram::kModuleState, block.data(), kCorrectionLength);
    return 1;
}
