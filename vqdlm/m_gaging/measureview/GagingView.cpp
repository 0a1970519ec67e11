// CGagingView: creation, attach, the start-up chain, the module state, the protocol callbacks,
// offline and online, placing the lines and painting.
#include "vqdlm/m_gaging/measureview/GagingView.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"
#include "vqdlm/m_gaging/measureview/internal/ViewShared.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;
constexpr UINT kStartupPeriodMs = 500;
constexpr int kStateTelegramLength = 11;  // command, sender, receiver and the 8 state bytes
constexpr UINT kLedId = 200;
constexpr COLORREF kRedLamp = RGB(255, 0, 0);
constexpr COLORREF kGreenLamp = RGB(0, 255, 0);
constexpr COLORREF kYellowLamp = RGB(255, 255, 0);
constexpr COLORREF kStatusErrorColor = RGB(255, 0, 0);
constexpr COLORREF kStatusCodeColor = RGB(0, 0, 255);

// Indexed by the step number in OnTimer, so the order must be that of the view's steps, with Ready
// last; a new step needs its name at the same place here.
const char* const kStepNames[] = {
    "RequestModuleState", "WaitSequenceMinimum",   "WaitSequenceMaximum",
    "RequestViewConfig",  "RequestSequenceLabel",  "RequestUnit",
    "RequestViewData",    "RequestMChannelConfig", "Ready",
};

using Cycle = PageFrame::CRequestCycle;

// The start-up's requests, sent again on each tick of the start-up timer while the module is
// online: the module state, the screen layout, the sequence's label (through the protocol), the
// basic settings, the line values (or, with no line shown, straight on to the channel) and the
// selected channel's record. The answers move the start-up on in their handlers; the two
// sequence queries wait for theirs without a repeat.
std::vector<Cycle::Repeat> StartupRepeats()
{
    using View = CGagingView;
    using Protocol = Merlin::CMerlinProtocol;
    // The two kPageRequest rows carry their own step in the place of the sub-code, and
    // SendStartupRequest tells them apart by it. kPageArgument in the last row is replaced by the
    // selected channel when the request is sent, so a repeat follows a changed selection.
    return {{View::RequestModuleState, ModuleTelegram::kModuleState, Cycle::kNoSubCode, View::RequestModuleState},
            {View::RequestViewConfig, ModuleTelegram::kConfiguration, 0, View::RequestViewConfig},
            {View::RequestSequenceLabel, Cycle::kPageRequest, View::RequestSequenceLabel, View::RequestSequenceLabel},
            {View::RequestUnit, ModuleTelegram::kSets, Protocol::kBasicSettingsSubCode, View::RequestUnit},
            {View::RequestViewData, Cycle::kPageRequest, View::RequestViewData, View::RequestViewData},
            {View::RequestMChannelConfig, ModuleTelegram::kSets, Protocol::kMeasurementChannelSubCode,
             View::RequestMChannelConfig, Cycle::kPageArgument}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CGagingView, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_CONFIGWINDOW, OnConfigWindow)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_GAGINGSHOWZERO, OnShowZero)
ON_MESSAGE(WM_GAGINGCHANNELZERO, OnChannelZero)
ON_MESSAGE(WM_GAGINGHEADERMARK, OnHeaderMark)
ON_MESSAGE(WM_GAGINGSTEPZERO, OnStepZero)
ON_MESSAGE(WM_GAGINGSTEPCHANNEL, OnStepChannel)
ON_MESSAGE(WM_GAGINGNEXTCHANNEL, OnNextChannel)
ON_MESSAGE(WM_GAGINGCONFIGMODE, OnConfigMode)
ON_MESSAGE(WM_GAGINGSTEPSECTORRATE, OnStepSectorRate)
ON_MESSAGE(WM_GAGINGSTEPCONFIGTYPE, OnStepConfigType)
ON_MESSAGE(WM_GAGINGHOLDSEQUENCE, OnHoldSequence)
ON_MESSAGE(WM_GAGINGSPECIALPAGE, OnSpecialPage)
END_MESSAGE_MAP()

CGagingView::CGagingView()
    : m_requestCycle(RequestModuleState, Ready, {}, StartupRepeats(),
                     [this](int command, int subCode, int argument) { SendStartupRequest(command, subCode, argument); })
{
    m_nTimeout = 700;
    m_nRetries = 3;
    // SetHeaderLeft appends this name, so the header shows blanks in its place until a name is
    // set.
    m_SequenceName = CString(' ', 20);
    LogDebug("CGagingView::CGagingView", "Initializing.");
}

CGagingView::~CGagingView()
{
    // The lines' windows are children of this window: they go first.
    for (LinePtr& line : m_pLines)
        line.reset();
    for (LinePtr& line : m_pChannelZeroLines)
        line.reset();
    for (LinePtr& line : m_pConfigLines)
        line.reset();
    m_pLayoutZeroLine.reset();
    m_pChannelZeroZeroLine.reset();
    m_pConfigZeroLine.reset();
    m_pGraphicView.reset();
    m_pHeaderLine.reset();
    m_pStatusLine.reset();
    m_pCaptionLine.reset();
    m_pLED.reset();
    // Done while the object is still a CGagingView; handlers that run during it find the line
    // pointers already empty. A window that was not created, or is already gone, has no handle and
    // is skipped.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CLogComponent* CGagingView::Log() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

// Writes just when the library has a log and bit 0x8000 of its level is set. The text goes through
// "%s", so a percent sign in it is not read as a format. File and line are those of this helper,
// hence the caller's name as a parameter.
void CGagingView::LogDebug(const char* function, const CString& text) const
{
    CLogComponent* log = Log();
    if (log != nullptr && (log->GetLevel() & 0x8000u) != 0)
        log->LogFunc(__FILE__, static_cast<DWORD>(__LINE__), function, 0x8000u, "Debug", "%s", text.GetString());
}

// --- Creation ------------------------------------------------------------------------------------

int CGagingView::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The colours come first because the lines and the lamp below are given m_BkColor when they
    // are made.
    TakeFrameColors(m_BkColor, m_ActiveColor);
    Base::CreateBoldGuiFont(&m_BoldFont);

    // The provisional height holds until PlaceLines works out the real places from the client
    // area.
    m_pStatusLine = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, kStatusErrorColor,
                                                        kStatusCodeColor, 0, 700, 400);
    m_pStatusLine->SetSecondText("");
    m_pLED = std::make_unique<CStateLED>();
    m_pLED->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kProvisionalHeight, kProvisionalHeight), this,
                   kLedId);
    m_pLED->SetState(kRedLamp, 0);
    m_pLED->SetBkColor(m_BkColor);
    m_pHeaderLine = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, RGB(0, 0, 0), RGB(0, 0, 0),
                                                        Merlin::CTextLine::kDisplayFont, 700, 700);
    m_pCaptionLine = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, RGB(0, 0, 0),
                                                         RGB(0, 0, 0), Merlin::CTextLine::kDisplayFont, 700, 400);
    // The caption takes the same rectangle as the header line (see PlaceLines), so it starts
    // hidden.
    m_pCaptionLine->Show(0);
    // Comes last because it hides the parts made above. The view then shows the offline text until
    // the first valid state telegram arrives.
    SetOffline();
    return 0;
}

// --- Attach and the start-up chain -----------------------------------------------------------------

LRESULT CGagingView::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_nModuleAddress = static_cast<BYTE>(wParam);
    ::Notify(GetSafeHwnd(), kNotifyMask, m_nModuleAddress);
    CString text;
    text.Format("AttachToModule(ModuleAddress=%d) called", m_nModuleAddress);
    LogDebug("CGagingView::OnInitWindow", text);
    AttachToAEModule(m_nModuleAddress);
    SetStep(RequestModuleState);
    StartStartupTimer();
    // Sent directly because OnTimer sends no start-up request while the view is offline, and it
    // stays offline until a state telegram comes.
    RequestModuleStateRecord();
    return 1;
}

void CGagingView::StartStartupTimer()
{
    // Setting a running timer again under the same id restarts its period and makes no second
    // timer, so this may be called at any step.
    SetTimer(kStartupTimer, kStartupPeriodMs, nullptr);
}

void CGagingView::SetStep(int step)
{
    m_requestCycle.SetStep(step);
}

// The request cycle calls this to send a step's request. The label and the line values need code
// of the page; the other requests are built from command, sub-code and argument.
void CGagingView::SendStartupRequest(int command, int subCode, int argument)
{
    if (command == Cycle::kPageRequest) {
        if (subCode == RequestSequenceLabel)
            SendSequenceSettings(eActualValues, m_nSequence);
        else if (LineMask() != 0)
            RequestValues();
        else
            SetStep(RequestMChannelConfig);  // no line shown: no values to ask for
        return;
    }
    if (argument == Cycle::kPageArgument)
        argument = m_nSelectedChannel;
    // The markers for "no sub-code" and "no argument" are narrowed to bytes as well, but the
    // length below keeps them out of the telegram.
    const BYTE data[2] = {static_cast<BYTE>(subCode), static_cast<BYTE>(argument)};
    // Without a sub-code no data byte goes out, as for the module state; with a sub-code alone
    // one, as for the layout; with an argument two, so channel 3 gives the sub-code and then 3.
    SendRequest(static_cast<BYTE>(command), data,
                subCode == Cycle::kNoSubCode     ? 0
                : argument == Cycle::kNoArgument ? 1
                                                 : 2);
}

void CGagingView::SendRequest(BYTE command, const BYTE* data, int length)
{
    ::SendData(command, m_nModuleAddress, data, length);
}

void CGagingView::RequestModuleStateRecord()
{
    SendRequest(ModuleTelegram::kModuleState, nullptr, 0);
}

// Sends the same telegram as the RequestUnit row of StartupRepeats, but at once instead of on the
// next tick; the two must stay alike.
void CGagingView::RequestBasicSettings()
{
    const BYTE data[] = {Merlin::CMerlinProtocol::kBasicSettingsSubCode};
    SendRequest(ModuleTelegram::kSets, data, 1);
}

void CGagingView::RequestScreenLayout()
{
    const BYTE data[] = {0};
    SendRequest(ModuleTelegram::kConfiguration, data, 1);
}

void CGagingView::RequestValues()
{
    const BYTE data[] = {LineMask(), 0};
    SendRequest(ModuleTelegram::kDataBlock1, data, 2);
}

void CGagingView::RequestChannelRecord()
{
    const BYTE data[] = {Merlin::CMerlinProtocol::kMeasurementChannelSubCode, static_cast<BYTE>(m_nSelectedChannel)};
    SendRequest(ModuleTelegram::kSets, data, 2);
}

void CGagingView::SelectLiveChannel(int channel)
{
    const BYTE data[] = {static_cast<BYTE>(channel)};
    SendRequest(ModuleTelegram::kDataBlock2, data, 1);
}

BYTE CGagingView::LineMask() const
{
    BYTE mask = 0;
    for (int k = 0; k < kLayoutLines; ++k) {
        if (m_pLines[k])
            mask = static_cast<BYTE>(mask | (1u << k));
    }
    return mask;
}

void CGagingView::OnTimer(UINT_PTR id)
{
    if (id == kRepeatTimer) {
        // Repeats the last step message in its direction while the application's main window is in
        // the foreground. Once another window comes to the front, or no message is stored, the
        // timer ends itself.
        CWnd* main = AfxGetMainWnd();
        if (main != nullptr && ::GetForegroundWindow() == main->GetSafeHwnd() && m_nLastStepMessage != 0)
            SendMessage(m_nLastStepMessage, 34, m_nLastStepDirection);
        else
            KillTimer(kRepeatTimer);
        return;
    }
    if (id == kSpacingTimer) {
        SendPendingRequest();
        return;
    }
    if (id != kStartupTimer) {
        CWnd::OnTimer(id);
        return;
    }
    const int step = m_requestCycle.Step();
    // The range check protects the name table. The step is logged before the online check, so
    // ticks of an offline module appear in the log too.
    if (step >= 0 && step <= Ready)
        LogDebug("CGagingView::OnTimer", kStepNames[step]);
    // The timer keeps running while offline but sends nothing.
    if (!m_bOnline)
        return;
    // After a false result the timer is gone, and a later start-up must call StartStartupTimer
    // again, as SetOnline and the new-screen branch of HandleModuleState do.
    if (!m_requestCycle.RepeatRequest())
        KillTimer(kStartupTimer);
}

// --- Module state --------------------------------------------------------------------------------

LRESULT CGagingView::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // A telegram of another length or frame type is dropped here, before it can bring the view
    // online.
    if (telegram.Length() - kTelegramOffset != kStateTelegramLength ||
        telegram.FrameType() != ModuleTelegram::kModuleState)
        return 1;
    // Must come before HandleModuleState: SetOnline puts the step back to RequestModuleState, and
    // point 3 there then starts the chain from this same telegram. In the other order the chain
    // would start and be reset at once.
    if (!m_bOnline)
        SetOnline();
    HandleModuleState(telegram.Bytes(CDeliveredTelegram::kData, 8));
    return 1;
}

// Takes the 8 state bytes. The order of the points matters: point 2 sets Ready so that point 4 can
// restart the chain, and point 4 stores the new screen number only after point 2 has compared it.
void CGagingView::HandleModuleState(const BYTE* d)
{
    // Copied first because SetHeaderLeft and SetHeaderRight read m_State, not the telegram.
    std::copy(d, d + 8, m_State);
    m_bStateReceived = true;
    // 1. The lamp.
    if (d[0] == 0)
        m_pLED->SetState(kRedLamp, 0);
    else if (d[0] == 2)
        m_pLED->SetState(kGreenLamp, 0xD8);
    else
        m_pLED->SetState(kYellowLamp, 0xD9);
    // 2. A new screen while the chain runs past the sequence queries: stop it for now.
    if (d[1] != m_nCurrentScreen && m_requestCycle.Step() > WaitSequenceMaximum && m_requestCycle.Step() != Ready) {
        // Ready lasts only until point 4. If the screen goes from 1 to 2 during RequestViewData,
        // the step becomes Ready here and RequestViewConfig there, so the old screen's values are
        // not waited for.
        KillTimer(kStartupTimer);
        SetStep(Ready);
    }
    // 3. The first state starts the chain.
    if (m_requestCycle.Step() == RequestModuleState) {
        // The step moves before the query goes out, because OnSequenceSettings continues the chain
        // only if it finds WaitSequenceMinimum.
        SetStep(WaitSequenceMinimum);
        SendSequenceSettings(eMinimumValues, m_nSequence);
    }
    // 4. A new screen: its layout is read again.
    if (d[1] != m_nCurrentScreen) {
        // During the sequence queries only the number is stored; the running chain is left alone.
        m_nCurrentScreen = d[1];
        if (m_requestCycle.Step() == Ready) {
            SetStep(RequestViewConfig);
            StartStartupTimer();
        }
    }
    // 5. The module's sequence follows its configuration kind.
    if (d[7] != m_nLastConfigKind && m_nLastConfigKind != -1 && m_requestCycle.Step() == Ready && !m_bConfigMode &&
        !m_bHoldSequence) {
        // Reached only on a change: -1 means that no kind has been seen yet, so the first telegram
        // just sets the starting value. Config mode and a held sequence keep m_nSequence as it is.
        m_nSequence = d[7];
        const BYTE data[] = {Merlin::CMerlinProtocol::kSequenceSubCode, d[7]};
        SendRequest(ModuleTelegram::kSets, data, 2);
    }
    // Stored also when the branch above did not run, so a kind that changed in config or hold mode
    // no longer counts as a change at the next telegram.
    m_nLastConfigKind = d[7];
    // 6. - 9. Status, header and its mark.
    m_nError = d[5];
    SetStatusError();
    SetHeaderLeft();
    SetHeaderRight();
    // With neither bit set the mark keeps its last value; with both set the second test wins and
    // the mark is 0.
    if (d[3] & 0x20)
        m_nHeaderMark = 2;
    if (d[3] & 0x40)
        m_nHeaderMark = 0;
    m_pHeaderLine->SetHighlight(0, m_nHeaderMark);
}

// Codes 13 to 31 are shown as bare numbers, so 17 gives the error word and "17". Other codes are
// looked up, 5 under ERROR_CODE_5. Code 0 leaves the text empty, which clears the line.
void CGagingView::SetStatusError()
{
    CString text;
    if (m_nError >= 13 && m_nError <= 31) {
        text.Format("%s: %d", GetGagingText("ERROR").GetString(), m_nError);
    } else if (m_nError != 0) {
        CString key;
        key.Format("ERROR_CODE_%d", m_nError);
        text.Format("%s: %s", GetGagingText("ERROR").GetString(), GetGagingText(key.GetString()).GetString());
    }
    m_pStatusLine->SetText(text);
}

void CGagingView::SetHeaderLeft()
{
    const BYTE screen = m_State[1];
    CString text("S");
    // Screens count from 1 in the state but from 0 in the header: screen 3 shows "S2". A number
    // outside 1 to 5 shows "S?".
    text += (screen >= 1 && screen <= 5) ? static_cast<char>('0' + screen - 1) : '?';
    text += "  ";
    text += m_SequenceName;
    m_pHeaderLine->SetText(text);
}

void CGagingView::SetHeaderRight()
{
    CString text = Merlin::SymbolText(static_cast<unsigned char>(m_cMark));
    text += " OP:";
    // The byte is one more than the number shown: 3 gives "2", and 0 leaves the place after "OP:"
    // empty.
    if (m_State[4] != 0) {
        CString number;
        number.Format("%d ", m_State[4] - 1);
        text += number;
    }
    m_pHeaderLine->SetSecondText(text);
}

// --- Protocol callbacks -----------------------------------------------------------------------------

int CGagingView::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

// Receives the answers to the sequence queries and keeps copies of them. A failed answer or a null
// pointer stores nothing and leaves the step where it is.
void CGagingView::OnSequenceSettings(int reason, int mode, const Merlin::CSequenceSettings* pSequence)
{
    if ((reason != Merlin::eSuccess && reason != Merlin::eIndication) || pSequence == nullptr)
        return;
    if (mode == eMinimumValues) {
        m_pSequence[kMinimum] = std::make_unique<Merlin::CSequenceSettings>(*pSequence);
        // An indication refreshes the stored limits too, but only a successful answer in the
        // matching step moves the chain on.
        if (reason == Merlin::eSuccess && m_requestCycle.Step() == WaitSequenceMinimum) {
            SetStep(WaitSequenceMaximum);
            SendSequenceSettings(eMaximumValues, m_nSequence);
        }
    } else if (mode == eMaximumValues) {
        m_pSequence[kMaximum] = std::make_unique<Merlin::CSequenceSettings>(*pSequence);
        if (reason == Merlin::eSuccess && m_requestCycle.Step() == WaitSequenceMaximum) {
            SetStep(RequestUnit);
            RequestBasicSettings();
        }
    } else if (mode == eActualValues && pSequence->GetNumber() == m_nSequence) {
        // The number check above drops a late answer for a sequence that is no longer selected.
        // The step then moves on without a request; the start-up timer sends it on its next tick.
        m_pSequence[kActual] = std::make_unique<Merlin::CSequenceSettings>(*pSequence);
        if (m_requestCycle.Step() == RequestSequenceLabel)
            SetStep(RequestViewData);
    }
}

// Reads a channel's limits and values in a row: the minimum asks for the maximum and the maximum
// for the actual values, each only if that block is not held yet. Actual values of a channel other
// than the selected one are dropped.
void CGagingView::OnMeasurementChannel(int reason, int mode, const Merlin::CMeasurementChannel* pChannel)
{
    if ((reason != Merlin::eSuccess && reason != Merlin::eIndication) || pChannel == nullptr)
        return;
    if (mode == eMinimumValues) {
        m_pChannel[kMinimum] = std::make_unique<Merlin::CMeasurementChannel>(*pChannel);
        if (!m_pChannel[kMaximum])
            SendMeasurementChannel(eMaximumValues, static_cast<BYTE>(m_nSelectedChannel));
    } else if (mode == eMaximumValues) {
        m_pChannel[kMaximum] = std::make_unique<Merlin::CMeasurementChannel>(*pChannel);
        if (!m_pChannel[kActual])
            SendMeasurementChannel(eActualValues, static_cast<BYTE>(m_nSelectedChannel));
    } else if (mode == eActualValues && pChannel->GetNumber() == m_nSelectedChannel) {
        m_pChannel[kActual] = std::make_unique<Merlin::CMeasurementChannel>(*pChannel);
    }
}

// --- Host messages -------------------------------------------------------------------------------------

LRESULT CGagingView::OnSelectView(WPARAM wParam, LPARAM)
{
    m_bSelected = wParam != 0;
    // Selection changes just the colour of the frame, which OnPaint picks from m_bSelected.
    Invalidate(FALSE);
    return 1;
}

LRESULT CGagingView::OnModuleOffline(WPARAM, LPARAM)
{
    SetOffline();
    return 1;
}

LRESULT CGagingView::OnConfigWindow(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CGagingView::OnLanguageChanged(WPARAM, LPARAM)
{
    // Builds the text again from m_nError in the new language. The offline text is looked up by
    // OnPaint at each paint.
    SetStatusError();
    return 1;
}

// --- Offline and online ----------------------------------------------------------------------------------

void CGagingView::SetOffline()
{
    m_bOnline = false;
    // These lines may not exist yet, as when OnCreate calls this, hence the null checks here and
    // for the lamp.
    for (CZeroLine* zero : {m_pLayoutZeroLine.get(), m_pChannelZeroZeroLine.get(), m_pConfigZeroLine.get()}) {
        if (zero != nullptr)
            zero->Show(0);
    }
    if (m_pLED)
        m_pLED->ShowWindow(SW_HIDE);
    ShowMainLines(SW_HIDE);
    ShowModeLines(m_pChannelZeroLines, SW_HIDE);
    ShowModeLines(m_pConfigLines, SW_HIDE);
    Invalidate();
}

void CGagingView::SetOnline()
{
    m_bOnline = true;
    ShowMainLines(SW_SHOW);
    if (m_pLED)
        m_pLED->ShowWindow(SW_SHOW);
    // Each mode is shown again only if the other is off. In zero mode just ShowZeroMode(true)
    // runs, in channel-zero mode just ShowChannelZeroMode(true, false); with neither, both run
    // with false.
    if (!m_bChannelZeroMode)
        ShowZeroMode(m_bZeroMode);
    if (!m_bZeroMode)
        ShowChannelZeroMode(m_bChannelZeroMode, false);
    if (!m_bConfigMode)
        ShowConfigMode(false, false);
    // Each return from offline reads the module from the start instead of resuming at the step
    // where it was lost.
    SetStep(RequestModuleState);
    StartStartupTimer();
    Invalidate();
}

// --- Placing and painting ------------------------------------------------------------------------------------

void CGagingView::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    PlaceLines();
}

void CGagingView::PlaceLine(Merlin::CGagingLine* line, int y)
{
    if (line == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // One tenth of the height less 20 pixels is a row; a line of kind 'D' takes two. A client
    // height of 300 gives h = 28, so 27 pixels for a plain line and 55 for a 'D' line, with one
    // pixel left as a gap.
    const double h = (client.Height() - 20) / 10.0;
    const int height = line->IsKind('D') ? static_cast<int>(2 * h) - 1 : static_cast<int>(h) - 1;
    line->MoveLine(15, y, client.Width() - 20, height);
}

void CGagingView::PlaceLines()
{
    // A size message may come before the parts exist. Testing the header covers the lamp as well,
    // which OnCreate makes before it.
    if (GetSafeHwnd() == nullptr || !m_pHeaderLine)
        return;
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width();
    const int cy = client.Height();
    const int H = static_cast<int>((cy - 20) / 10.0);
    m_pLED->MoveWindow(7, 10, H - 1, H - 1);
    m_pHeaderLine->MoveLine(H + 10, 10, cx - H - 15, H - 1);
    m_pCaptionLine->MoveLine(H + 10, 10, cx - H - 15, H - 1);
    PlaceLine(m_pStatusLine.get(), H + 10);
    for (int k = 0; k < kLayoutLines; ++k)
        PlaceLine(m_pLines[k].get(), H + 10 + (k + 1) * H);
    // The mode lines take the same rows as the layout lines, so only one of the sets should be
    // visible at a time.
    for (int k = 0; k < kModeLines; ++k) {
        PlaceLine(m_pChannelZeroLines[k].get(), H + 10 + (k + 1) * H);
        PlaceLine(m_pConfigLines[k].get(), H + 10 + (k + 1) * H);
    }
    for (CZeroLine* zero : {m_pLayoutZeroLine.get(), m_pChannelZeroZeroLine.get(), m_pConfigZeroLine.get()}) {
        // Starts below seven rows and ends 4 pixels above the bottom edge at any height: for cy =
        // 300 it runs from y 213 with a height of 83 to 296.
        if (zero != nullptr)
            zero->MoveLine(4, 7 * H + 17, cx - 8, cy - 7 * H - 21);
    }
    if (m_pGraphicView)
        m_pGraphicView->MoveWindow(10, 10, cx - 20, cy - 20);
}

BOOL CGagingView::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint fills every pixel
}

void CGagingView::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect inner = client;
    inner.DeflateRect(4, 4);
    dc.FillSolidRect(&inner, m_BkColor);
    // The outer 4 pixels are left to the border. An unselected view draws it in the background
    // colour, so the selection frame disappears.
    PageFrame::DrawRaisedBorder(&dc, client, m_bSelected ? m_ActiveColor : m_BkColor);
    // Online, the child windows show the content; offline they are hidden and the text has the
    // whole inner area.
    if (!m_bOnline) {
        CFont* old = dc.SelectObject(&m_BoldFont);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 0, 0));
        CString text = GetText("MODULE_IS_OFFLINE");
        dc.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // The old font goes back in before the device context is destroyed, so that m_BoldFont
        // does not stay selected in it.
        dc.SelectObject(old);
    }
}
