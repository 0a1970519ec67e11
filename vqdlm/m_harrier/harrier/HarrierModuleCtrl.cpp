/*
 * Links the host's window messages to the tab control and draws the chosen signal source in a
 * graph. OnInitWindow subscribes the window to its module and starts the tabs' query chain.
 * Telegrams reach OnModuleData, go undecoded to m_tabs and come back as calls of OnModuleState,
 * OnDataBlock and SetAEConfiguration. ShowSignal records the shown type and index, and these
 * decide which later states and data blocks change the graph. The stored module state and AE
 * configuration let ShowSignal set alarms and data rates at once, without waiting for new
 * telegrams.
 */
#include "vqdlm/m_harrier/harrier/HarrierModuleCtrl.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_harrier/harrier/SettingDialogs.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include <cstdio>

namespace HarrierPage {

namespace {

// These six kinds match the six messages that the map below sends to OnModuleData; a kind added
// here also needs its ON_MESSAGE line.
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                              Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;
// COLORREF holds blue, green and red from the high byte down, so 0x0000FF is red, and 0xFFFF00 and
// 0x00FFFF in ShowSignal are cyan and yellow.
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;

// The upper half of the low byte picks the rate: 0x35 gives 53 / 16 = 3 and so 2, 0x7F gives 7 and
// so 50. Indexes 12 to 15 lie past the table and fall back to 0.5.
double DecodeDataRate(int code)
{
    static const double kRates[] = {0.5, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    const int index = (code & 0xFF) / 16;
    return index < 12 ? kRates[index] : 0.5;
}

}  // namespace

// OnInitWindow, OnAccessLevelChanged and OnLanguageChanged have no entry here; they override
// functions of the page window base.
BEGIN_MESSAGE_MAP(CHarrierModuleCtrl, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_MODULEDEBUGTEXT, OnModuleData)
ON_MESSAGE(WM_MODULESTATE, OnModuleData)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULEOTHER, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleData)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleData)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_NOTIFY(TCN_SELCHANGE, CHarrierModuleCtrl::kTabsID, OnTabChanged)
END_MESSAGE_MAP()

CHarrierModuleCtrl::CHarrierModuleCtrl() : m_tabs(this), m_lastModuleState("notSet"), m_aeConfiguration("notSet") {}

CHarrierModuleCtrl::~CHarrierModuleCtrl()
{
    // The window goes while the tab, help and graph members still exist, since members are
    // destroyed after this body has run.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// --- Creation, layout, help ---------------------------------------------------------------------------

int CHarrierModuleCtrl::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    m_help.Create(WS_CHILD | WS_VISIBLE | WS_DLGFRAME, CRect(), this, kHelpID);
    m_tabs.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM | TCS_FOCUSNEVER, CRect(0, 0, 10, 10), this, kTabsID);
    // Needs the tab window made just above, because each dialog is created with it as parent.
    m_tabs.CreateDialogs();
    m_graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, CRect(), this, kGraphID);
    m_graph.DrawScale();
    const COLORREF colors[] = {kGreen, kRed};
    m_graph.SetColors(2, colors);
    m_graph.DrawEnvelopeAndLimits();
    return 0;
}

void CHarrierModuleCtrl::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A size message can come before OnCreate has made the children. At 560 x 336 the tabs get 280
    // x 336, and graph and help 280 x 168 each.
    if (m_tabs.GetSafeHwnd() == nullptr)
        return;
    m_tabs.MoveWindow(0, 0, cx / 2, cy);
    m_tabs.LayoutDialogs();
    m_graph.MoveWindow(cx / 2, 0, cx / 2, cy / 2);
    m_help.MoveWindow(cx / 2, cy / 2, cx / 2, cy / 2);
}

void CHarrierModuleCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
}

void CHarrierModuleCtrl::ShowHelp(const char* topic)
{
    m_topicHelp.SetTopic(topic);
    // Setting a running timer again restarts its delay, so stepping quickly through the tree loads
    // just the last topic. Without a window the topic is stored and no timer starts.
    if (GetSafeHwnd() != nullptr)
        SetTimer(kHelpTimer, kHelpDelayMs, nullptr);
}

void CHarrierModuleCtrl::OnTimer(UINT_PTR id)
{
    if (id == kHelpTimer) {
        const CString url = m_topicHelp.Url();
        LOG_MSG(PageFrame::CPageLibrary::LibraryLog(), LOGLEVEL_DEBUG, "Help: %s", url.GetString());
        m_help.Navigate(url);
        // Windows timers repeat, so this one is stopped after its first tick.
        KillTimer(kHelpTimer);
    }
    CWnd::OnTimer(id);
}

// --- Host messages ----------------------------------------------------------------------------------------

LRESULT CHarrierModuleCtrl::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_moduleAddress = static_cast<int>(wParam);
    // Service needs an exact match with kServiceLevel; another level gives 0.
    m_service = lParam == kServiceLevel ? 1 : 0;
    m_tabs.SetService(m_service);
    // Subscribed before QueryModuleState at the end, so that the answer has a window to go to.
    Notify(GetSafeHwnd(), kNotifyMask, m_moduleAddress);
    m_tabs.AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_moduleAddress & 0xFF));
    // The quick-menu marks belong to this module (its bus address), where the data pages read them.
    m_tabs.SetModuleID(m_moduleAddress);
    char name[24];
    std::snprintf(name, sizeof name, "cfg%d", m_moduleAddress);
    m_tabs.SetModuleName(name);
    m_tabs.QueryModuleState();
    return 1;
}

LRESULT CHarrierModuleCtrl::OnModuleOffline(WPARAM, LPARAM)
{
    m_tabs.SetPhase(CHarrierTabCtrl::eOffline);
    return 1;
}

LRESULT CHarrierModuleCtrl::OnDestroyPending(WPARAM, LPARAM)
{
    CWnd* front = CWnd::GetForegroundWindow();
    if (GetSafeHwnd() != nullptr && front != nullptr && ::IsWindow(front->GetSafeHwnd()))
        front->SetFocus();
    else
        LOG_MSG(PageFrame::CPageLibrary::LibraryLog(), LOGLEVEL_WARNING,
                "CHarrierModuleCtrl::OnDestroyPending: cannot set focus!");
    return 1;
}

LRESULT CHarrierModuleCtrl::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const Devlink::CDeliveredTelegram t(wParam, lParam);  // gives the slot back when the handler ends
    // Counts from the frame type byte on. The length is tested before that byte is read, so a
    // telegram too short to have one is dropped like a keep-alive.
    const int length = t.Length() - Devlink::CDeliveredTelegram::kFrameType;
    if (length <= 0 || t.Byte(Devlink::CDeliveredTelegram::kFrameType) == ModuleTelegram::kKeepAlive)
        return 1;
    if (const BYTE* telegram = t.Bytes(Devlink::CDeliveredTelegram::kFrameType, length))
        m_tabs.PutReceivedModuleData(telegram, static_cast<UINT>(length));
    return 1;
}

LRESULT CHarrierModuleCtrl::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    m_tabs.OnModuleAction(wParam, lParam);
    return 1;
}

// The service-only branches go when the level drops below service, so that their values can no
// longer be edited at the lower level; they come back with the next attach at service level.
LRESULT CHarrierModuleCtrl::OnAccessLevelChanged(WPARAM wParam, LPARAM)
{
    // Clearing m_service makes a second drop do nothing. A rise in level changes nothing here.
    if (m_service != 0 && static_cast<int>(wParam) < kServiceLevel) {
        m_service = 0;
        m_tabs.DropServiceBranches();
    }
    return 1;
}

LRESULT CHarrierModuleCtrl::OnLanguageChanged(WPARAM, LPARAM)
{
    Invalidate(TRUE);
    return 1;
}

void CHarrierModuleCtrl::OnTabChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    m_tabs.ShowCurrentTab();
}

// --- The graph of the chosen signal source ----------------------------------------------------------------

void CHarrierModuleCtrl::PlaceLimits(const Harrier::CSignalSource& source)
{
    // ShowSignal has hidden the slots before this call, so lines the source no longer has stay
    // hidden. A line of unknown level is shown without being moved.
    for (const Harrier::CLimitLine& line : source.GetLimitLines()) {
        if (line.levelKnown)
            m_graph.SetLimit(line.slot, line.percent);
        m_graph.ShowItems(1, line.slot);
    }
}

void CHarrierModuleCtrl::ShowSignal(int type, BYTE index)
{
    const Harrier::CSet set = m_tabs.GetSetDlg().Configuration().GetSet(nullptr);
    if (const Harrier::CSetParams* params = set.GetSetParams()) {
        m_graph.SetTimeRange(params->GetMeasurementTime(), params->GetMeasurementTime());
        m_graph.SetStatusText(CString());
    }
    if (m_graph.SetSetNumber(set.GetSet()))
        m_graph.Reset();
    // Limits are hidden and placed again on each call, since RefreshSignal comes here after a set
    // has changed. Curves are rebuilt just for another type or index, so a running trace survives
    // a changed limit.
    m_graph.HideItems(11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11);
    const bool changed = type != m_shownType || index != m_shownIndex;
    if (changed) {
        m_graph.Reset();
        m_graph.SetCurves(0);
        m_graph.Invalidate();
    }
    switch (type) {
    case 2:
    case 4:
        if (const Harrier::CAE* ae = set.GetAE()) {
            PlaceLimits(*ae);
            if (ae->GetCrashLimit() < 100)
                m_graph.SetLimit(11, ae->GetCrashLimit());
            m_graph.ShowItems(1, 11);
        }
        if (changed) {
            m_graph.SetCurves(2, GetText("AE_CHANNEL").GetString(), 1000, GetText("CRASH_CHANNEL").GetString(), 1000);
            const COLORREF colors[] = {kGreen, kRed};
            m_graph.SetColors(2, colors);
            m_graph.SetDataRates(2, 1, DecodeDataRate(m_aeConfiguration.GetMaxAEDatarate()), 2,
                                 DecodeDataRate(m_aeConfiguration.GetMaxCrashDatarate()));
            m_graph.SetAlarmState(1, m_lastModuleState.GetAESensorFailure());
            m_graph.SetAlarmState(2, m_lastModuleState.GetAESensorFailure());
        }
        break;
    case 5: {
        if (changed) {
            CString title;
            title.Format("%s %d", GetText("PROFIBUS").GetString(), index + 1);
            m_graph.SetCurves(1, title.GetString(), 1000);
            const COLORREF color = 0xFFFF00;
            m_graph.SetColors(1, &color);
            const BYTE rates[] = {
                m_aeConfiguration.GetMaxProfibus1Datarate(), m_aeConfiguration.GetMaxProfibus2Datarate(),
                m_aeConfiguration.GetMaxProfibus3Datarate(), m_aeConfiguration.GetMaxProfibus4Datarate()};
            // The table has four rates; a larger index must not read past it.
            if (index <= 3)
                m_graph.SetDataRates(1, 1, DecodeDataRate(rates[index]));
        }
        const Base::CAKArray<Harrier::CProfibus>& channels = set.GetProfibusArray();
        for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
            // Channels are found by ID, not by array position, and the loop runs on after a match.
            if (channels[i].GetID() != index)
                continue;
            // Set even when the signal is unchanged, because the channel's source may differ in
            // the new set.
            m_graph.SetAlarmState(1, channels[i].GetSignalSource() == 8 ? 1 : 0);
            PlaceLimits(channels[i]);
        }
        break;
    }
    case 7:
        if (const Harrier::CVoltage* voltage = set.GetVoltage())
            PlaceLimits(*voltage);
        if (changed) {
            m_graph.SetCurves(1, GetText("VOLTAGE_CHANNEL").GetString(), 1000);
            const COLORREF color = 0x00FFFF;
            m_graph.SetColors(1, &color);
            m_graph.SetDataRates(1, 1, DecodeDataRate(m_aeConfiguration.GetMaxVoltageDatarate()));
            m_graph.SetAlarmState(1, m_lastModuleState.GetVoltageSensorFailure());
        }
        break;
    default:
        m_graph.Reset();
        m_graph.SetStatusText(GetText("SEL_SIGNAL"));
        break;
    }
    // Stored last, because the comparison above needs the old values. The first call with type 0
    // and index 0 counts as a change, since the index starts at 255.
    m_shownType = type;
    m_shownIndex = index;
}

void CHarrierModuleCtrl::OnModuleState(const Harrier::CModuleStateResponse& state)
{
    // Resets just on the step from stopped to started. The starting value -1 matches neither, so
    // the first state reported leaves the graph alone.
    if (state.GetModuleState() == Harrier::CModuleStateRequest::eAEStarted &&
        m_previousAEState == Harrier::CModuleStateRequest::eAEStopped)
        m_graph.Reset();
    if (m_shownType == 2) {
        m_graph.SetAlarmState(1, state.GetAESensorFailure());
        m_graph.SetAlarmState(2, state.GetAESensorFailure());
    } else if (m_shownType == 7) {
        m_graph.SetAlarmState(1, state.GetVoltageSensorFailure());
    }
    m_lastModuleState = state;
    m_previousAEState = state.GetModuleState();
}

void CHarrierModuleCtrl::OnDataBlock(Harrier::CDataBlock& block)
{
    // With type 2 shown, crash blocks pass as well and go to curve 2. The index must match in both
    // cases.
    const bool shown = (block.GetType() == m_shownType || (block.GetType() == Harrier::eCrash && m_shownType == 2)) &&
                       block.GetID() == m_shownIndex;
    if (!shown)
        return;
    const int curve = block.GetType() == Harrier::eCrash ? 2 : 1;
    if (curve > m_graph.GetCurveCount())
        return;
    // Skipped before drawing, so that samples after a gap in the counter land at their proper
    // time.
    if (block.GetCounterDifference() != 0)
        m_graph.SkipSamples(curve, block.GetCounterDifference());
    const BYTE* data = block.GetData();
    // The read position is kept in the block, so samples already drawn are not drawn again if the
    // same block comes back.
    while (block.GetReadPosition() < block.GetLength()) {
        const int value = data[block.GetReadPosition()];
        block.AdvanceRead();
        m_graph.DrawCurves(curve, value);
    }
}

}  // namespace HarrierPage
