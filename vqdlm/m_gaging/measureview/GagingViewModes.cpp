// CGagingView: the zero, channel-zero and configuration modes and what they show, and the steps
// that the gauging module sends through the screen: offsets, channels, sector rates and
// configuration types.
#include "vqdlm/m_gaging/measureview/GagingView.h"

#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"
#include "vqdlm/m_gaging/measureview/internal/ViewShared.h"

namespace {

// Period of the timer that StepOffset starts for wParam 2 and stops for wParam 3.
constexpr UINT kRepeatPeriodMs = 350;

// Offset steps in counts by unit index (inch, thousandths of an inch, mm, µm) and step index.
constexpr int kSteps[4][7] = {
    {1016000, 101600, 10160, 102, 10, 1, 1},
    {1016, 102, 10, 10, 1, 1, 1},
    {40000, 4000, 400, 40, 4, 1, 1},
    {40, 4, 1, 40, 4, 1, 1},
};

// Accepts null, so callers can pass lines that were not created without testing each one.
void ShowLine(Merlin::CGagingLine* line, int flag)
{
    if (line != nullptr)
        line->Show(flag);
}

}  // namespace

// --- Showing groups of lines -------------------------------------------------------------------------

void CGagingView::ShowMainLines(int command)
{
    // Any command other than SW_HIDE counts as show, because the lines take a 0 or 1 flag and not
    // a window command.
    const int flag = command == SW_HIDE ? 0 : 1;
    ShowLine(m_pHeaderLine.get(), flag);
    ShowLine(m_pStatusLine.get(), flag);
    for (LinePtr& line : m_pLines)
        ShowLine(line.get(), flag);
}

void CGagingView::ShowModeLines(std::array<LinePtr, kModeLines>& lines, int command)
{
    for (LinePtr& line : lines)
        ShowLine(line.get(), command == SW_HIDE ? 0 : 1);
}

void CGagingView::HideCoveredLines()
{
    // The first line stands for the whole group, since ShowModeLines switches every line of a
    // group with the same flag.
    const bool channelZeroShown = m_pChannelZeroLines[0] && m_pChannelZeroLines[0]->IsVisible();
    const bool modeZeroShown = (m_pChannelZeroZeroLine && m_pChannelZeroZeroLine->IsVisible()) ||
                               (m_pConfigZeroLine && m_pConfigZeroLine->IsVisible());
    for (int k = 1; k < kLayoutLines; ++k) {
        if ((channelZeroShown || m_bConfigMode) || (k >= 4 && modeZeroShown))
            ShowLine(m_pLines[k].get(), 0);
    }
}

void CGagingView::ClearStatusRightWhenNoMode()
{
    // The three modes share this text, so it is cleared only when all their flags are off. Leaving
    // one mode must not wipe the text of another that is still on. The handlers therefore update
    // their flag before they redraw.
    if (!m_bZeroMode && !m_bChannelZeroMode && !m_bConfigMode && m_pStatusLine)
        m_pStatusLine->SetSecondText("");
}

void CGagingView::SetStatusRight(const char* format, int number)
{
    if (!m_pStatusLine)
        return;
    CString text;
    text.Format(format, number);
    m_pStatusLine->SetSecondText(text);
}

// The caption takes the place of the header line. Call it after ShowModeScreen, which shows the
// header; in the other order both would be visible. Both lines must exist, and callers return
// early when there is no header line.
void CGagingView::ShowCaption(const char* key)
{
    CString caption = GetGagingText(key);
    caption.MakeUpper();
    m_pCaptionLine->SetText(caption);
    m_pCaptionLine->Show(1);
    m_pHeaderLine->Show(0);
}

void CGagingView::HideCaption()
{
    m_pCaptionLine->Show(0);
    m_pHeaderLine->Show(1);
}

// Draws the screen again from the mode flags alone. Zero mode is skipped while channel-zero mode
// is on, and the other way round, so that neither one's leaving path draws over the other.
void CGagingView::ReapplyModes()
{
    if (!m_bChannelZeroMode)
        ShowZeroMode(m_bZeroMode);
    if (!m_bZeroMode)
        ShowChannelZeroMode(m_bChannelZeroMode, false);
    ShowConfigMode(m_bConfigMode, m_bConfigMode);
    // Channel-zero mode is drawn a second time because ShowConfigMode, when its mode is off, hides
    // the caption and brings back the graph or the layout's lines. This pass also sends the
    // requests that the first one left out.
    if (m_bChannelZeroMode)
        ShowChannelZeroMode(true, true);
}

// --- Zero mode --------------------------------------------------------------------------------------------

LRESULT CGagingView::OnShowZero(WPARAM wParam, LPARAM)
{
    m_bZeroMode = wParam != 0;
    ShowZeroMode(m_bZeroMode);
    return 1;
}

void CGagingView::ShowZeroMode(bool on)
{
    // Without a header line there is nothing to draw on yet. The handler has already stored the
    // flag, so ReapplyModes can still bring the mode up later.
    if (!m_pHeaderLine)
        return;
    if (on) {
        ShowLine(m_pChannelZeroZeroLine.get(), 0);
        ShowLine(m_pHeaderLine.get(), 1);
        ShowLine(m_pStatusLine.get(), 1);
        for (int k = 0; k < kLayoutLines; ++k) {
            if (k < 5 || !m_pLayoutZeroLine)
                ShowLine(m_pLines[k].get(), 1);
        }
        if (m_pGraphicView)
            m_pGraphicView->ShowWindow(SW_HIDE);
        m_pLED->ShowWindow(SW_SHOW);
        ShowLine(m_pLayoutZeroLine.get(), 1);
        SetStatusRight("G110.%d ", m_nCurrentScreen - 1);
        if (m_pLayoutZeroLine) {
            CString text;
            text.Format("selected measurement channel: %d", m_nZeroChannel);
            LogDebug("CGagingView::OnShowZero", text);
            SelectLiveChannel(m_nZeroChannel);
        }
        return;
    }
    ShowLine(m_pChannelZeroZeroLine.get(), 0);
    // With a graph, the header and status lines disappear along with the layout's lines, and the
    // graph replaces the LED too.
    if (m_pGraphicView) {
        ShowMainLines(SW_HIDE);
        m_pGraphicView->ShowWindow(SW_SHOW);
        m_pLED->ShowWindow(SW_HIDE);
    } else {
        ShowMainLines(SW_SHOW);
    }
    ShowLine(m_pLayoutZeroLine.get(), 0);
    ClearStatusRightWhenNoMode();
}

// --- The screens of the channel-zero and configuration modes ---------------------------------------------

// The mode's lines and zero line over the header and status lines, in place of the layout's lines
// and the graph.
void CGagingView::ShowModeScreen(std::array<LinePtr, kModeLines>& lines, CZeroLine* zeroLine)
{
    ShowLine(m_pLayoutZeroLine.get(), 0);
    ShowModeLines(lines, SW_SHOW);
    ShowLine(m_pHeaderLine.get(), 1);
    ShowLine(m_pStatusLine.get(), 1);
    for (LinePtr& line : m_pLines)
        ShowLine(line.get(), 0);
    if (m_pGraphicView)
        m_pGraphicView->ShowWindow(SW_HIDE);
    m_pLED->ShowWindow(SW_SHOW);
    ShowLine(zeroLine, 1);
}

// The mode's lines hidden again: the graph when there is one, else the layout's lines (when
// `mainLines`).
void CGagingView::LeaveModeScreen(std::array<LinePtr, kModeLines>& lines, bool mainLines)
{
    ShowModeLines(lines, SW_HIDE);
    if (m_pGraphicView) {
        ShowMainLines(SW_HIDE);
        m_pGraphicView->ShowWindow(SW_SHOW);
        m_pLED->ShowWindow(SW_HIDE);
    } else if (mainLines) {
        ShowMainLines(SW_SHOW);
    }
    ClearStatusRightWhenNoMode();
}

// --- Channel-zero mode ------------------------------------------------------------------------------------

LRESULT CGagingView::OnChannelZero(WPARAM wParam, LPARAM)
{
    m_bChannelZeroMode = wParam != 0;
    ShowChannelZeroMode(m_bChannelZeroMode, true);
    return 1;
}

void CGagingView::ShowChannelZeroMode(bool on, bool withRequests)
{
    if (!m_pHeaderLine)
        return;
    // When the channel-zero zero line does not exist, switching on takes the leaving path below,
    // although the mode flag stays set.
    if (on && m_pChannelZeroZeroLine) {
        ShowModeScreen(m_pChannelZeroLines, m_pChannelZeroZeroLine.get());
        // A negative channel leaves the status text as it was.
        if (m_nSelectedChannel >= 0)
            SetStatusRight("G112.%d ", m_nSelectedChannel);
        ShowCaption("ZERO");
        if (withRequests) {
            SelectLiveChannel(m_nSelectedChannel);
            AfterSpacing(PendingRequest::kChannelRecord);
        }
        return;
    }
    ShowLine(m_pLayoutZeroLine.get(), 0);
    ShowLine(m_pChannelZeroZeroLine.get(), 0);
    LeaveModeScreen(m_pChannelZeroLines, true);
    // Zero mode may still be on beneath this mode, so its screen is restored from its flag.
    // HideCaption has to follow, because the graph path hides the header line and HideCaption
    // shows it again.
    ShowZeroMode(m_bZeroMode);
    HideCaption();
}

// --- Configuration mode ------------------------------------------------------------------------------------

LRESULT CGagingView::OnConfigMode(WPARAM wParam, LPARAM)
{
    m_bConfigMode = wParam != 0;
    ShowConfigMode(m_bConfigMode, true);
    return 1;
}

void CGagingView::ShowConfigMode(bool on, bool withRequests)
{
    if (!m_pHeaderLine)
        return;
    if (on) {
        if (withRequests) {
            SelectLiveChannel(m_nSelectedChannel);
            // The old records belong to the previous selection. While they are empty,
            // OnStepSectorRate ignores its steps, so no rate is worked out from another channel's
            // limits.
            DeleteChannelRecords();
            AfterSpacing(PendingRequest::kMinimumChannel);
        }
        ShowModeScreen(m_pConfigLines, m_pConfigZeroLine.get());
        SetStatusRight("G120.%d ", m_nSelectedChannel);
        ShowCaption("CONFIG");
        return;
    }
    ShowLine(m_pConfigZeroLine.get(), 0);
    // While zero mode is on, the layout's lines are not all switched back on, which would undo its
    // choice of lines. A graph is shown again in either case.
    LeaveModeScreen(m_pConfigLines, !m_bZeroMode);
    HideCaption();
}

// --- Requests spaced 50 ms after a channel selection ---------------------------------------------------------

void CGagingView::DeleteChannelRecords()
{
    for (auto& record : m_pChannel)
        record.reset();
}

// The module takes a new live channel before it answers the next request: that request leaves
// 50 ms after the selection, on a timer, so that the user-interface thread never waits.
void CGagingView::AfterSpacing(PendingRequest request)
{
    // There is one slot and one timer. A second call before the timer fires replaces the waiting
    // request and starts the 50 ms again, so only the latest request is sent.
    m_PendingRequest = request;
    SetTimer(kSpacingTimer, kSpacingMs, nullptr);
}

void CGagingView::SendPendingRequest()
{
    // SetTimer repeats until it is killed, so this makes the spacing timer fire once per request.
    // The channel is read here and not when the request was queued, so the request names the
    // channel selected by then.
    KillTimer(kSpacingTimer);
    const PendingRequest request = m_PendingRequest;
    m_PendingRequest = PendingRequest::kNone;
    if (request == PendingRequest::kChannelRecord)
        RequestChannelRecord();
    else if (request == PendingRequest::kMinimumChannel)
        SendMeasurementChannel(eMinimumValues, static_cast<BYTE>(m_nSelectedChannel));
}

// --- Header mark, hold and special page ------------------------------------------------------------------------

LRESULT CGagingView::OnHeaderMark(WPARAM wParam, LPARAM)
{
    m_nHeaderMark = wParam == 1 ? 0 : 2;
    m_pHeaderLine->SetHighlight(0, m_nHeaderMark);
    return 1;
}

LRESULT CGagingView::OnHoldSequence(WPARAM wParam, LPARAM)
{
    m_bHoldSequence = wParam != 0;
    return 1;
}

LRESULT CGagingView::OnSpecialPage(WPARAM wParam, LPARAM)
{
    m_bSpecialPage = wParam != 0;
    return 1;
}

// --- Offset steps -----------------------------------------------------------------------------------------------

LRESULT CGagingView::OnStepZero(WPARAM wParam, LPARAM lParam)
{
    StepOffset(WM_GAGINGSTEPZERO, wParam, lParam, m_nZeroChannel);
    return 1;
}

LRESULT CGagingView::OnStepChannel(WPARAM wParam, LPARAM lParam)
{
    // A wParam of 64 selects the channel in the module; every other value is handled as an offset
    // step.
    if (wParam != 64) {
        StepOffset(WM_GAGINGSTEPCHANNEL, wParam, lParam, m_nSelectedChannel);
        return 1;
    }
    // The module-state write that selects the channel: bytes 0, 3 and 7 come from the last
    // state, so nothing is written before one arrived.
    if (!m_bStateReceived)
        return 1;
    BYTE state[8] = {};
    state[0] = m_State[0];
    // Keeps bits 7 and 4 of the last state, puts the channel in the low four bits and always sets
    // bit 4. With a last byte of 0x83 and channel 5 this gives 0x80 | 0x05 | 0x10 = 0x95.
    state[3] = static_cast<BYTE>((m_State[3] & 0x90) | m_nSelectedChannel | 0x10);
    state[7] = m_State[7];
    ::SendData(ModuleTelegram::kModuleState, m_nModuleAddress, state, 8);
    return 1;
}

// Sends an absolute offset, not a difference: the last known offset plus or minus one step. That
// offset is not advanced here, so two steps taken before it changes carry the same value.
void CGagingView::StepOffset(UINT message, WPARAM wParam, LPARAM lParam, int channel)
{
    // The unit index selects a row of kSteps, so anything outside 0 to 3 is dropped before the
    // lookup.
    if (m_nUnitIndex < 0 || m_nUnitIndex > 3)
        return;
    // Column of the fine step; the coarse step is one column to the left. In mm, column 4 gives 4
    // counts fine and 40 coarse. In inches with six decimals, column 5 gives 1 and 10. In µm with
    // two decimals, column 2 gives 1 and 4.
    int fine = 4;
    if (m_nDecimals == 2 && m_nUnitIndex == 3)
        fine = 2;
    else if (m_nDecimals == 6)
        fine = m_nUnitIndex == 0 ? 5 : 4;
    const bool coarse = lParam == 16 || lParam == 32;
    const int step = kSteps[m_nUnitIndex][coarse ? fine - 1 : fine];
    m_nLastStepMessage = message;
    // Both values send one step, but only 2 starts the repeat timer. An unknown direction returns
    // before anything is sent or started.
    if (wParam == 2 || wParam == 34) {
        m_nLastStepDirection = lParam;
        int value = 0;
        if (lParam == 1 || lParam == 16)
            value = m_nLastOffset + step;
        else if (lParam == 2 || lParam == 32)
            value = m_nLastOffset - step;
        else
            return;
        // Converted to unsigned so that negative offsets split cleanly into bytes, lowest first.
        // An offset of -4 becomes 0xFFFFFFFC and travels as FC FF FF FF after the channel byte.
        const auto v = static_cast<uint32_t>(value);
        const BYTE data[] = {static_cast<BYTE>(channel), static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                             static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
        ::SendData(ModuleTelegram::kDataBlock2, m_nModuleAddress, data, 5);
        if (wParam == 2)
            SetTimer(kRepeatTimer, kRepeatPeriodMs, nullptr);
    } else if (wParam == 3) {
        KillTimer(kRepeatTimer);
    }
}

// --- Channels, sector rate, configuration type ---------------------------------------------------------------------

LRESULT CGagingView::OnNextChannel(WPARAM, LPARAM lParam)
{
    if (lParam != 1 && lParam != 2)
        return 1;
    const int delta = lParam == 1 ? 1 : 15;  // +1 or -1 modulo 16
    int channel = (m_nSelectedChannel + delta) % 16;
    // Skips channels whose mask bit is clear. With mask 0x0009 and channel 3 selected, stepping up
    // passes 4 to 15 and stops at 0. If no other channel is in the mask, the walk returns to the
    // current one, which is then selected afresh.
    while (channel != m_nSelectedChannel && (m_wChannelMask & (1u << channel)) == 0)
        channel = (channel + delta) % 16;
    SelectChannelFully(channel);
    return 1;
}

void CGagingView::SelectChannelFully(int channel)
{
    // Stored first, because the delayed request reads this member when the timer fires.
    m_nSelectedChannel = channel;
    if (m_pStatusLine)
        SetStatusRight("G112.%d ", channel);
    SelectLiveChannel(channel);
    DeleteChannelRecords();
    AfterSpacing(PendingRequest::kMinimumChannel);
}

LRESULT CGagingView::OnStepSectorRate(WPARAM, LPARAM lParam)
{
    Merlin::CMeasurementChannel* actual = m_pChannel[kActual].get();
    const Merlin::CMeasurementChannel* minimum = m_pChannel[kMinimum].get();
    const Merlin::CMeasurementChannel* maximum = m_pChannel[kMaximum].get();
    if (actual == nullptr || minimum == nullptr || maximum == nullptr)
        return 1;
    int rate = actual->GetSectoRate();
    if (lParam == 1) {
        rate += m_nSectorRateStep;
        // Passing a limit jumps to the opposite limit and drops the excess. With limits 10 and 60
        // and a step of 20, a rate of 50 goes up to 70 and so becomes 10.
        if (rate > maximum->GetSectoRate())
            rate = minimum->GetSectoRate();
    } else if (lParam == 2) {
        rate -= m_nSectorRateStep;
        if (rate < minimum->GetSectoRate())
            rate = maximum->GetSectoRate();
    } else {
        return 1;
    }
    // The record is changed before it is sent, so the next step starts from the new rate without
    // waiting for an answer.
    actual->SetSectoRate(rate);
    SendMeasurementChannel(actual);
    return 1;
}

LRESULT CGagingView::OnStepConfigType(WPARAM, LPARAM lParam)
{
    Merlin::CSequenceSettings* actual = m_pSequence[kActual].get();
    const Merlin::CSequenceSettings* minimum = m_pSequence[kMinimum].get();
    const Merlin::CSequenceSettings* maximum = m_pSequence[kMaximum].get();
    if (actual == nullptr || minimum == nullptr || maximum == nullptr)
        return 1;
    // Kept as an int so that a step below 0 can be seen: with a minimum of 0, type 0 steps down to
    // -1 and wraps to the maximum, where a BYTE would turn into 255.
    int type = actual->GetConfigurationType();
    if (lParam == 1) {
        if (++type > maximum->GetConfigurationType())
            type = minimum->GetConfigurationType();
    } else if (lParam == 2) {
        if (--type < minimum->GetConfigurationType())
            type = maximum->GetConfigurationType();
    } else {
        return 1;
    }
    actual->SetConfigurationType(static_cast<BYTE>(type));
    SendSequenceSettings(actual);
    return 1;
}
