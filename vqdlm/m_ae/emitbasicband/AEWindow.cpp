#include "vqdlm/m_ae/emitbasicband/AEWindow.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <cstdlib>

using Devlink::CDeliveredTelegram;

namespace {

constexpr UINT_PTR kBandStartupTimer = 1;  // 150 ms: the pending start-up request again
constexpr UINT_PTR kBandRepeatTimer = 2;   // 250 ms: auto-repeat of a quick-menu step
constexpr UINT kBandStartupMs = 150;
constexpr UINT kBandRepeatMs = 250;
constexpr DWORD kBandNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet
    | Devlink::kNotifyModuleVector;
constexpr int kBandCounterModulo = 60000;
constexpr int kGroupsStart = CDeliveredTelegram::kData + 2;  // slot byte 8: the first group
constexpr int kBandRunning = 5;
constexpr DWORD kRestrictedMask = 0x441;    // SET, MEASUREMENT_TIME, AE_AMPLIFICATION
constexpr DWORD kUnrestrictedMask = 0xCC7;  // and CONTINUOUS_MSRMNT, AE_OFFSET_RANGE, AE_INPUT, AE_OFFSET
constexpr WPARAM kButtonsRunning = 187;     // AUTO_ADJUST and MENU_SAVE off
constexpr WPARAM kButtonsEvaluated = 191;   // MENU_SAVE off
constexpr WPARAM kButtonsAll = 255;
const char* const kBandKeys[CAEWindow::kBands] = {"LOW_FRQ", "MIDDLE_LOW_FRQ", "MIDDLE_HIGH_FRQ", "HIGH_FRQ"};

using BandCycle = PageFrame::CRequestCycle;

// The start-up: module state, AE configuration, the quick menu's minimum, maximum and current
// set, each with its least answer length; each tick of timer 1 asks again for the pending one.
std::vector<BandCycle::Link> BandStartupLinks()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, BandCycle::kAny, BandCycle::kNone, 0, 1, 11},
            {1, configuration, 0, BandCycle::kNone, 0, 2, 18},
            {2, sets, 125, BandCycle::kNone, 0, 3, 25},
            {3, sets, 127, BandCycle::kNone, 0, 4, 25},
            {4, sets, 0, BandCycle::kNone, 0, kBandRunning, 25}};
}

std::vector<BandCycle::Repeat> BandStartupRepeats()
{
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {{0, state, BandCycle::kNoSubCode, 0}, {1, configuration, 0, 1}, {2, sets, 125, 2},
            {3, sets, 127, 3}, {4, sets, 0, 4}};
}

// The rate of the group telegrams from the configuration's rate byte (its high nibble).
double BandDataRate(int code)
{
    const int nibble = (code & 0xFF) / 16;
    return nibble >= 2 && nibble <= 11 ? CAEGraph::DataRateOfCode(nibble) : 0.5;
}

// The quick menu's entries: restricted when the configuration says so; unrestricted when it
// does not, lacks the entry or cannot be read.
DWORD QuickMenuMask()
{
    CVQXMLConfig config;
    if (!config.Open())
        return kUnrestrictedMask;
    return config.GetInt("system_4700", "RestrictedDirectSettingsForAEStartup", 0) != 0 ? kRestrictedMask
                                                                                        : kUnrestrictedMask;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAEWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESTATE, OnModuleTelegram)
ON_MESSAGE(WM_MODULEDATA, OnModuleTelegram)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleTelegram)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
END_MESSAGE_MAP()

CAEWindow::CAEWindow()
    : m_startup(0, kBandRunning, BandStartupLinks(), BandStartupRepeats(), [this](int command, int subCode) {
          const BYTE data = static_cast<BYTE>(subCode);
          const bool bare = subCode == BandCycle::kNoSubCode;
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

void CAEWindow::EnableButtons(WPARAM flags)
{
    CWnd* parent = GetParent();
    if (parent != nullptr)
        parent->SendMessage(WM_ENABLEBUTTONS, flags, 0);
}

void CAEWindow::ResetGraphs()
{
    for (CAEGraph& graph : m_graphs)
        graph.Reset();
}

// --- Creation, layout, painting --------------------------------------------------------------

int CAEWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_background, m_activeColor);
    m_backBrush.CreateSolidBrush(m_background);
    Base::CreateBoldGuiFont(&m_font);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(10, 10);
    const DWORD mask = QuickMenuMask();
    for (int band = 0; band < kBands; ++band) {
        CAEGraph& graph = m_graphs[static_cast<size_t>(band)];
        graph.m_valueMax = 255;
        graph.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, inner, this, 101);
        graph.SetColors(1, &kBandColours[band]);
        graph.SetInteractive(0);
        const CString title = GetText(kBandKeys[band]);
        graph.SetCurves(1, title.GetString(), 1);
        graph.ShowOutOfRangeBands();
        graph.GetQuickMenu().SetMask(mask);
    }
    for (CLabel* label : {&m_bandLabel, &m_offsetLabel}) {
        label->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, 0xFFFF);
        label->SetBkColor(m_background);
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), 0);
    }
    SetOffline(true);
    return 0;
}

void CAEWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    const int r = cx - 10;
    const int b = cy - 70;
    const CRect places[kBands] = {
        CRect(CPoint(11, 11), CSize(r / 2 - 5, b / 2 - 5)),
        CRect(CPoint(r / 2 + 10, 11), CSize(r / 2 - 10, b / 2 - 5)),
        CRect(CPoint(11, b / 2 + 10), CSize(r / 2 - 5, b / 2 - 10)),
        CRect(CPoint(r / 2 + 10, b / 2 + 10), CSize(r / 2 - 10, b / 2 - 10)),
    };
    for (int band = 0; band < kBands; ++band) {
        CAEGraph& graph = m_graphs[static_cast<size_t>(band)];
        if (graph.GetSafeHwnd() != nullptr)
            graph.MoveWindow(&places[band]);
    }
    if (m_bandLabel.GetSafeHwnd() != nullptr)
        m_bandLabel.MoveWindow(250, cy - 60, 150, 20);
    if (m_offsetLabel.GetSafeHwnd() != nullptr)
        m_offsetLabel.MoveWindow(250, cy - 35, 150, 20);
}

BOOL CAEWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillRect(&client, &m_backBrush);
    return TRUE;
}

void CAEWindow::DrawFrame(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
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
}

void CAEWindow::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CFont* oldFont = dc.SelectObject(&m_font);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (m_online) {
        dc.TextOut(14, h - 60, GetText("RECOMMENDED_FREQ") + ":");
        dc.TextOut(14, h - 35, GetText("RECOMMENDED_OFFSET") + ":");
    } else {
        dc.FillSolidRect(&client, m_background);
        dc.TextOut(w / 2 - 100, h / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    }
    dc.SelectObject(oldFont);
    DrawFrame(dc);
}

// --- Online state and timers -----------------------------------------------------------------

void CAEWindow::SetOffline(bool offline)
{
    const int show = offline ? SW_HIDE : SW_SHOW;
    for (CAEGraph& graph : m_graphs) {
        if (graph.GetSafeHwnd() != nullptr)
            graph.ShowWindow(show);
    }
    for (CLabel* label : {&m_bandLabel, &m_offsetLabel}) {
        if (label->GetSafeHwnd() != nullptr)
            label->ShowWindow(show);
    }
    if (offline) {
        m_online = 0;
        if (m_evaluationShown == 0) {  // a recommendation on screen keeps its curves
            m_lastCounter = -1;
            m_lastGroups = -1;
            ResetGraphs();
        }
    } else {
        m_online = 1;
        m_startup.SetStep(0);
        SetTimer(kBandStartupTimer, kBandStartupMs);
    }
    Invalidate(TRUE);
}

void CAEWindow::OnTimer(UINT_PTR id)
{
    if (id == kBandStartupTimer) {
        if (!m_startup.RepeatRequest())
            KillTimer(kBandStartupTimer);
        return;
    }
    if (id == kBandRepeatTimer) {
        CWnd* cockpit = CWnd::FindWindow(nullptr, Base::kCockpitWindowTitle);
        if (cockpit == nullptr)
            return;
        if (::GetForegroundWindow() != cockpit->GetSafeHwnd()) {
            KillTimer(kBandRepeatTimer);
            return;
        }
        CQuickMenu& menu = m_graphs[0].GetQuickMenu();
        if (m_repeatDirection == 1)
            menu.Increment(m_moduleAddress);
        else if (m_repeatDirection == 2)
            menu.Decrement(m_moduleAddress);
        return;
    }
    CWnd::OnTimer(id);
}

// --- Telegrams -------------------------------------------------------------------------------

void CAEWindow::OnState(const CDeliveredTelegram& t)
{
    m_startup.Advance(ModuleTelegram::kModuleState, t.Byte(6), t.Length());
    if (t.Byte(6) == 1 && m_evaluationShown == 0) {
        EnableButtons(kButtonsEvaluated);
        EvaluateRecommendation(false);
        m_evaluationShown = 1;
    } else if (t.Byte(6) == 2 && m_evaluationShown != 0) {
        EnableButtons(kButtonsRunning);
        ResetGraphs();
        m_bandLabel.SetWindowText("");
        m_offsetLabel.SetWindowText("");
        m_lastCounter = -1;
        m_evaluationShown = 0;
    }
    for (CAEGraph& graph : m_graphs)
        graph.SetAlarmState(1, t.Byte(10) & 1);
}

void CAEWindow::OnDataBlock(const CDeliveredTelegram& t)
{
    const int counter = t.Byte(6) | (t.Byte(7) << 8);
    // Whole groups only: a partial last group is dropped, never read past the frame.
    const int groups = (t.Length() - kGroupsStart) / kBands;
    if (m_lastCounter != -1) {
        const int d = counter >= m_lastCounter ? counter - m_lastCounter : counter - m_lastCounter + kBandCounterModulo;
        if (d != m_lastGroups) {
            for (CAEGraph& graph : m_graphs) {
                if (graph.GetCurveCount() >= 1)
                    graph.SkipSamples(1, std::abs(d - m_lastGroups));
            }
        }
    }
    for (int g = 0; g < groups; ++g) {
        for (int band = 0; band < kBands; ++band)
            m_graphs[static_cast<size_t>(band)].DrawCurves(1, t.Byte(kGroupsStart + g * kBands + band));
    }
    m_lastCounter = counter;
    m_lastGroups = groups;
}

LRESULT CAEWindow::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    if (!m_online)
        SetOffline(false);
    const int type = t.FrameType();
    if (type == ModuleTelegram::kModuleState && t.Length() >= 11)
        OnState(t);
    else if (type == ModuleTelegram::kDataBlock4 && t.Length() > kGroupsStart && m_startup.IsComplete())
        OnDataBlock(t);
    return 1;
}

void CAEWindow::OnCurrentSet(const CDeliveredTelegram& t)
{
    if (m_startup.Advance(ModuleTelegram::kSets, 0, t.Length())) {
        KillTimer(kBandStartupTimer);
        CWnd* parent = GetParent();
        if (parent != nullptr)
            parent->PostMessage(WM_DISPLAYLAYERLOADED, 0, 0);
    }
    const BYTE* answer = t.Bytes(7, CQuickMenu::kAnswerSize);
    for (CAEGraph& graph : m_graphs) {
        graph.GetQuickMenu().SetCurrentValues(answer);
        graph.SetSetNumber(t.Byte(7));
    }
    // The AE offset band: the offset (byte 14) and 100 % scaled by the offset range.
    static constexpr double kSpan[4] = {78.43137254901961, 58.82352941176471, 39.21568627450981, 19.607843137254903};
    const int range = (t.Byte(8) & 6) / 2;
    const double offset = t.Byte(14);
    double lower = 0;
    switch (range) {
    case 0: lower = offset / 1.275; break;
    case 1: lower = offset / 1.275 / 1.3333333333333333; break;
    case 2: lower = offset / 1.275 / 2; break;
    default: lower = offset / 1.275 / 4; break;
    }
    for (CAEGraph& graph : m_graphs)
        graph.SetBandLimits(lower, lower + kSpan[range]);
    int window = 0;
    m_graphs[0].GetTimeWindow(&window);
    if (window != t.Byte(9)) {
        for (CAEGraph& graph : m_graphs) {
            graph.Reset();
            graph.SetTimeRange(t.Byte(9), t.Byte(9));
        }
    }
    if (t.Byte(13) != m_lastAmplification) {
        ResetGraphs();
        m_lastAmplification = t.Byte(13);
    }
    const BYTE* record = t.Bytes(6, CQuickMenu::kRecordSize);
    if (record != nullptr)
        std::copy(record, record + CQuickMenu::kRecordSize, m_setRecord.begin());
    m_setRecord[0] = 0;
}

LRESULT CAEWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    const int type = t.FrameType();
    if (type == ModuleTelegram::kConfiguration && t.Length() >= 18 && t.Byte(6) == 0) {
        m_startup.Advance(type, 0, t.Length());
        const double rate = BandDataRate(t.Byte(13));
        for (CAEGraph& graph : m_graphs)
            graph.SetDataRates(1, 1, rate);
    } else if (type == ModuleTelegram::kSets && t.Length() >= 25) {
        const BYTE* answer = t.Bytes(7, CQuickMenu::kAnswerSize);
        if (t.Byte(6) == 125) {
            m_startup.Advance(type, 125, t.Length());
            m_minRange = (t.Byte(8) >> 1) & 3;
            for (CAEGraph& graph : m_graphs)
                graph.GetQuickMenu().SetMinValues(answer);
        } else if (t.Byte(6) == 127) {
            m_startup.Advance(type, 127, t.Length());
            m_maxRange = (t.Byte(8) >> 1) & 3;
            for (CAEGraph& graph : m_graphs)
                graph.GetQuickMenu().SetMaxValues(answer);
        } else if (t.Byte(6) == 0) {
            OnCurrentSet(t);
        }
    }
    return 1;
}

// --- Band evaluation -------------------------------------------------------------------------

int CAEWindow::EvaluateRecommendation(bool apply)
{
    if (m_graphs[0].HasNoSamples())
        return 0;
    FindRecommendedFrequency();
    CalcRecommendedOffset();
    if (!m_offset.computed)
        return 0;  // no allowed range gives an offset: nothing to apply
    if (apply) {
        m_setRecord[2] = static_cast<BYTE>((m_setRecord[2] & ~6) | (m_offset.rangeIndex << 1));
        m_setRecord[8] = static_cast<BYTE>(static_cast<int>(m_offset.offset));
        m_setRecord[6] = static_cast<BYTE>(m_band);
    }
    return 1;
}

void CAEWindow::FindRecommendedFrequency()
{
    double levels[kBands];
    for (int band = 0; band < kBands; ++band)
        levels[band] = m_graphs[static_cast<size_t>(band)].GetBandLevel();
    m_band = TimeGraph::ChooseRecommendedBand(levels);
    m_lowestPercent = m_graphs[static_cast<size_t>(m_band)].GetLowestSample() / 255.0 * 100;
    m_bandLabel.SetWindowText(GetText(kBandKeys[m_band]));
}

void CAEWindow::CalcRecommendedOffset()
{
    m_offset = TimeGraph::RecommendOffset(m_lowestPercent, m_minRange, m_maxRange);
    char text[32];
    m_offsetLabel.SetWindowText(TimeGraph::FormatOffset(m_offset, text, sizeof text));
}

void CAEWindow::SendStoredSet()
{
    SendToModule(ModuleTelegram::kSets, m_setRecord.data(), CQuickMenu::kRecordSize);
}

// --- Host messages ---------------------------------------------------------------------------

LRESULT CAEWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_moduleAddress = static_cast<int>(wParam);
    Notify(GetSafeHwnd(), kBandNotifyMask, m_moduleAddress);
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
    return 1;
}

LRESULT CAEWindow::OnModuleOffline(WPARAM, LPARAM)
{
    SetOffline(true);
    return 1;
}

LRESULT CAEWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    CQuickMenu& first = m_graphs[0].GetQuickMenu();
    switch (wParam) {
    case 2:
        m_repeatDirection = static_cast<int>(lParam);
        if (lParam == 1)
            first.Increment(m_moduleAddress);
        else if (lParam == 2)
            first.Decrement(m_moduleAddress);
        SetTimer(kBandRepeatTimer, kBandRepeatMs);
        break;
    case 3: KillTimer(kBandRepeatTimer); break;
    case 4:
        for (CAEGraph& graph : m_graphs) {
            if (lParam == 1)
                graph.GetQuickMenu().SelectNext();
            else if (lParam == 2)
                graph.GetQuickMenu().SelectPrevious();
        }
        break;
    case 7:
        if (lParam == 3) {
            for (CAEGraph& graph : m_graphs)
                graph.ShowQuickMenu(TRUE);
        } else if (lParam == 4) {
            for (CAEGraph& graph : m_graphs) {
                if (graph.GetQuickMenu().IsShown())
                    graph.ShowQuickMenu(FALSE);
            }
        } else if (lParam == 5) {
            first.StoreSet(m_moduleAddress);
        }
        break;
    case 8:
        if (EvaluateRecommendation(true) != 0) {
            SendStoredSet();
            EnableButtons(kButtonsAll);
        }
        break;
    default: break;
    }
    return 1;
}

LRESULT CAEWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CAEWindow::OnGraphNavigate(WPARAM wParam, LPARAM)
{
    if (wParam != 48)
        return 1;
    // A store into the set the record names: selector = set number, second byte 0.
    const BYTE selector = m_setRecord[0];
    const BYTE number = m_setRecord[1];
    m_setRecord[0] = number;
    m_setRecord[1] = 0;
    SendStoredSet();
    m_setRecord[0] = selector;
    m_setRecord[1] = number;
    EnableButtons(kButtonsEvaluated);
    return 1;
}
