/*
 * Turns one module's telegrams into labels, bar, pictures and symbols, and requests the data it
 * needs from that module. OnInitWindow stores the module address and registers for notifications;
 * each telegram handler first shows a hidden page, and the state and data handlers then sort the
 * telegram by frame type. The rows of kTimers tie together the requests sent by Show and OnTimer
 * and the bits FirstAnswer collects in m_answered. The hold flag set by OnStatus also decides how
 * unbalance values are stored and shown until a later status clears it.
 */
#include "vqdlm/pageframe/balwidgets/BalLiveWnd.h"
#include "vqdlm/pageframe/balwidgets/PagePrint.h"

#include "platform/ui/DeviceContext.h"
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

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet;
// State and value telegrams must have exactly these lengths; configuration and set replies need at
// least these. The lengths cover the bytes read: a state telegram of 11 bytes ends at byte 10, and
// a set reply of 16 ends at byte 15, the high byte of the second limit.
constexpr int kStateLength = 11;
constexpr int kValueLength = 8;
constexpr int kConfigurationLength = 12;
constexpr int kSetLength = 16;  // up to the second limit

// The command goes out once from Show and then again at every period until its first answer. The
// id must be a single bit that no other row uses, because FirstAnswer stores it in a bit mask.
struct TimerRow {
    UINT_PTR id;
    UINT periodMs;
    BYTE command;
    bool subCode;  // one data byte 0
};
constexpr TimerRow kTimers[] = {
    {CBalLiveWnd::kStateTimer, 100, ModuleTelegram::kModuleState, false},
    {CBalLiveWnd::kSpeedTimer, 150, ModuleTelegram::kDataBlock1, false},      // speed
    {CBalLiveWnd::kUnbalanceTimer, 200, ModuleTelegram::kDataBlock2, false},  // unbalance
    {CBalLiveWnd::kSetTimer, 250, ModuleTelegram::kSets, true},
    {CBalLiveWnd::kConfigTimer, 225, ModuleTelegram::kConfiguration, true},
};

// The extra bits are ORed into the high byte of the symbol flags, so 0x20 arrives in CBALSymbols
// as 0x2000.
struct ModeRow {
    int index;
    int inverted;
    WORD extra;
};

// The mode picture of a balancing state.
ModeRow ModeOf(int state)
{
    // States can share a picture and differ by inversion: 4 gives picture 3 plain, 5 gives it
    // inverted. Values not listed, 0 and 1 among them, fall back to picture 1.
    switch (state) {
    case 2:
        return {2, 1, 0};
    case 3:
    case 6:
        return {5, 0, 0x20};
    case 4:
        return {3, 0, 0};
    case 5:
        return {3, 1, 0};
    case 7:
        return {9, 1, 0};
    case 8:
        return {8, 1, 0};
    case 9:
    case 10:
        return {10, 1, 0};
    default:
        return {1, 0, 0};
    }
}

CString Padded(int value)
{
    CString text;
    text.Format("%6.1d", value);
    return text;
}

int Word(const CDeliveredTelegram& telegram, int offset)
{
    // The low byte comes first: bytes 0x2C and 0x01 give 0x012C, which is 300.
    return telegram.Byte(offset) | (telegram.Byte(offset + 1) << 8);
}

}  // namespace

// Data and set messages share one handler because the frame type tells them apart there.
// WM_MODULEOFFLINE and WM_CONFIGWINDOW are not listed and reach the handlers in the base class
// map.
BEGIN_MESSAGE_MAP(CBalLiveWnd, CBalancerPageWindow)
ON_WM_CREATE()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleData)
ON_MESSAGE(WM_MODULEOTHER, OnModuleOther)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
END_MESSAGE_MAP()

CBalLiveWnd::CBalLiveWnd(const CLiveVariant& variant) : m_variant(variant)
{
    Base::CreateGuiFont(&m_valueFont, "Courier", 22, FW_BOLD);
    Base::CreateBoldGuiFont(&m_setFont);
}

CBalLiveWnd::~CBalLiveWnd()
{
    // The window must go while the child widgets and fonts still exist; the members are destroyed
    // only after this body ends.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

int CBalLiveWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    {
        // The inner scope releases the device context before the child windows are created.
        CClientDC dc(this);
        m_background = PageFrame::FrameColorsOf(&dc).inactive;
        if (dc.GetDeviceCaps(BITSPIXEL) <= 8)
            m_backgroundWnd.SetRedActiveFrame();
    }
    CRect client;
    GetClientRect(&client);
    const DWORD visible = WS_CHILD | WS_VISIBLE;
    m_backgroundWnd.SetBkColor(m_background);
    m_backgroundWnd.Create(visible, client, this, 100);
    for (CLabel* label : {&m_setLabel, &m_approximation, &m_unbalanceLabel, &m_speedLabel})
        label->SetBkColor(m_background);
    m_setLabel.Create(GetText("SET"), visible, CRect(180, 20, 260, 40), this, 0xFFFF);
    m_barGraph.SetBkColor(m_background);
    m_barGraph.Create(visible, CRect(20, 45, 250, 100), this, 101);
    // Created without WS_VISIBLE and left out of Show, since only bit 0x20 of status byte 10 makes
    // this sign appear.
    m_approximation.Create("~", WS_CHILD, CRect(115, 166, 129, 190), this, 0xFFFF);
    m_unbalanceLabel.Create(Padded(0), visible, CRect(130, 132, 210, 160), this, 0xFFFF);
    m_speedLabel.Create(Padded(0), visible, CRect(130, 162, 210, 190), this, 0xFFFF);
    m_segments.SetBkColor(m_background);
    m_segments.Create(visible, CRect(20, 125, 62, 267), this, 102);
    m_mode.SetBkColor(m_background);
    m_mode.Create(visible, CRect(62, 195, 140, 267), this, 104);
    m_symbols.SetBkColor(m_background);
    m_symbols.Create(visible, CRect(145, 194, 265, 267), this, 103);
    for (CLabel* label : {&m_approximation, &m_unbalanceLabel, &m_speedLabel})
        label->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_valueFont.GetSafeHandle()), 0);
    m_setLabel.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_setFont.GetSafeHandle()), 0);

    m_barGraph.SetLimit1(10);
    m_barGraph.SetLimit2(800);
    m_barGraph.SetValue(0);
    m_segments.SetMode(m_variant.segmentMode);
    m_segments.SetBitmaps(m_variant.segments[0], m_variant.segments[1], m_variant.segments[2], m_variant.segments[3]);
    m_mode.SetBitmaps(m_variant.modes);
    m_mode.SetMode(0, 0);
    m_symbols.SetBitmaps(m_variant.symbols);
    m_symbols.SetFlags(0);
    m_active = FALSE;
    m_hold = FALSE;
    m_unbalance = 0;
    m_speed = -1;
    m_setNumber = -1;
    // The page starts hidden with m_shown FALSE, which is what lets the first telegram call Show.
    // The children must already exist here because Hide calls ShowWindow on them.
    Hide();
    return 0;
}

void CBalLiveWnd::Send(BYTE command, bool withSubCode)
{
    if (m_moduleAddress < 0)
        return;  // no module yet
    const BYTE zero = 0;
    ::SendData(command, m_moduleAddress, withSubCode ? &zero : nullptr, withSubCode ? 1 : 0);
}

void CBalLiveWnd::Show()
{
    for (CWnd* child : std::initializer_list<CWnd*>{&m_setLabel, &m_barGraph, &m_unbalanceLabel, &m_speedLabel,
                                                    &m_segments, &m_mode, &m_symbols})
        child->ShowWindow(SW_SHOW);
    // The first requests go out at once, so the page does not wait a full timer period for its
    // values.
    for (const TimerRow& row : kTimers) {
        if (row.id != kConfigTimer || m_variant.pollConfiguration)
            Send(row.command, row.subCode);
    }
    m_shown = TRUE;
    // Old answer bits must be cleared for a new showing. Otherwise FirstAnswer would return early
    // and the timers started below would keep running.
    m_answered = 0;
    for (const TimerRow& row : kTimers) {
        if (row.id != kConfigTimer || m_variant.pollConfiguration)
            SetTimer(row.id, row.periodMs);
    }
    m_backgroundWnd.SetOffline(FALSE);
}

void CBalLiveWnd::Hide()
{
    for (CWnd* child : std::initializer_list<CWnd*>{&m_setLabel, &m_barGraph, &m_approximation, &m_unbalanceLabel,
                                                    &m_speedLabel, &m_segments, &m_mode, &m_symbols})
        child->ShowWindow(SW_HIDE);
    m_shown = FALSE;
    m_backgroundWnd.SetOffline(TRUE);
}

bool CBalLiveWnd::FirstAnswer(UINT_PTR timer)
{
    // Later answers to the same request find their bit set and leave the timer alone.
    if (m_answered & timer)
        return false;
    m_answered |= static_cast<UINT>(timer);
    KillTimer(timer);
    return true;
}

void CBalLiveWnd::OnTimer(UINT_PTR id)
{
    for (const TimerRow& row : kTimers) {
        if (row.id == id)
            Send(row.command, row.subCode);
    }
}

LRESULT CBalLiveWnd::OnInitWindow(WPARAM wParam, LPARAM)
{
    // Send drops every request while the address is negative, so the address has to be in place
    // before notifications can lead to Show.
    m_moduleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, kNotifyMask, m_moduleAddress);
    return 1;
}

void CBalLiveWnd::ShowSetLabel()
{
    CString text = GetText("SET");
    if (m_setNumber != -1)
        text.Format("%s %d", static_cast<const char*>(GetText("SET")), m_setNumber);
    m_setLabel.SetWindowText(text);
}

LRESULT CBalLiveWnd::OnLanguageChanged(WPARAM, LPARAM)
{
    ShowSetLabel();
    for (CWnd* child : std::initializer_list<CWnd*>{&m_backgroundWnd, &m_setLabel, &m_barGraph, &m_approximation,
                                                    &m_unbalanceLabel, &m_speedLabel, &m_segments, &m_mode, &m_symbols})
        child->Invalidate(TRUE);
    return 0;
}

void CBalLiveWnd::ShowUnbalance()
{
    // Hold wins over the unit mode and shows 0. In unit mode 1 the stored value is converted with
    // the latest speed, and stays 0 as long as the speed is unknown (-1) or zero.
    int shown = m_hold ? 0 : m_unbalance;
    if (m_unitMode == 1 && !m_hold)
        shown = ToNanometres(m_unbalance, m_speed);
    m_unbalanceLabel.SetWindowText(Padded(shown));
}

void CBalLiveWnd::OnStatus(const CDeliveredTelegram& telegram)
{
    // Only telegrams to receiver 0 or to receivers from 100 up are taken; one addressed to 1 to 99
    // is dropped before it can count as an answer.
    const BYTE receiver = telegram.Byte(CDeliveredTelegram::kReceiver);
    if (telegram.Length() != kStateLength || (receiver != 0 && receiver < 100))
        return;
    FirstAnswer(kStateTimer);
    const BYTE state = telegram.Byte(6);
    ModeRow mode = ModeOf(state);
    // For such a variant bit 3 of byte 7 replaces the table's inversion: state 9 with byte 7 at
    // 0x08 is inverted, with 0x00 plain.
    if (m_variant.stateNineByByte7 && (state == 9 || state == 10))
        mode.inverted = (telegram.Byte(7) & 0x08) != 0 ? 1 : 0;
    m_segments.SetSegment(telegram.Byte(7) & m_variant.segmentMask);
    // Phases 4, 5 and 6 override the picture chosen from the state, but mode.extra keeps the
    // state's value and still reaches the symbol flags below.
    const BYTE phase = telegram.Byte(8) & 0x0F;
    if (phase == 4)
        mode.index = 4, mode.inverted = 0;
    else if (phase == 5)
        mode.index = 7, mode.inverted = 0;
    else if (phase == 6)
        mode.index = 6, mode.inverted = 0;
    m_mode.SetMode(mode.index, mode.inverted);
    if (telegram.Byte(8) & 0x40) {
        m_hold = TRUE;
        m_unbalance = 0;
        m_unbalanceLabel.SetWindowText(Padded(0));
        m_barGraph.SetValue(0);
    } else if (m_hold) {
        // The stored value was zeroed during hold, so a fresh one is requested when hold ends.
        Send(ModuleTelegram::kDataBlock2, false);
        m_hold = FALSE;
    }
    // For example, state 3 (extra 0x20) with byte 9 at 0x10 and byte 10 at 0x21 gives (0x30 << 8)
    // + 0x21 = 0x3021. The mask 0x7F drops the top bit of byte 10.
    const WORD flags = static_cast<WORD>((((telegram.Byte(9) & 0x10) | mode.extra) << 8) + (telegram.Byte(10) & 0x7F));
    m_symbols.SetFlags(flags);
    const bool approximate = (telegram.Byte(10) & 0x20) != 0;
    if (approximate != (m_approximation.IsWindowVisible() != 0))
        m_approximation.ShowWindow(approximate ? SW_SHOW : SW_HIDE);
}

void CBalLiveWnd::OnSetReply(const CDeliveredTelegram& telegram)
{
    // A reply too short for the two limits is ignored as a whole.
    if ((telegram.Byte(6) & 0x80) != 0 || telegram.Length() < kSetLength)
        return;
    FirstAnswer(kSetTimer);
    // Any other nonzero code still ends the polling, but the shown limits and set number stay as
    // they were.
    if (telegram.Byte(6) != 0)
        return;
    m_barGraph.SetLimit1(Word(telegram, 12));
    m_barGraph.SetLimit2(Word(telegram, 14));
    m_setNumber = telegram.Byte(7);
    ShowSetLabel();
}

void CBalLiveWnd::OnConfiguration(const CDeliveredTelegram& telegram)
{
    // Unlike a set reply, a configuration with a nonzero byte 6 does not count as an answer, so
    // the polling goes on.
    if (telegram.Length() < kConfigurationLength || telegram.Byte(6) != 0)
        return;
    FirstAnswer(kConfigTimer);
    const int mode = (telegram.Byte(7) & 0x08) != 0 ? 3 : 4;
    if (mode == m_segments.GetMode())
        return;
    m_segments.SetMode(mode);
    // With three cells the first picture number is repeated to fill the four parameters.
    if (mode == 3)
        m_segments.SetBitmaps(5022, 5022, 5023, 5024);
    else
        m_segments.SetBitmaps(5015, 5016, 5017, 5018);
    m_segments.Invalidate(TRUE);
}

LRESULT CBalLiveWnd::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Show must come before the telegram is evaluated: it clears m_answered and starts the timers,
    // which would undo an answer already recorded.
    if (!m_shown)
        Show();
    if (telegram.FrameType() == ModuleTelegram::kModuleState)
        OnStatus(telegram);
    return 1;
}

LRESULT CBalLiveWnd::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_shown)
        Show();
    switch (telegram.FrameType()) {
    case ModuleTelegram::kSets:
        OnSetReply(telegram);
        break;
    case ModuleTelegram::kConfiguration:
        if (m_variant.pollConfiguration)
            OnConfiguration(telegram);
        break;
    case ModuleTelegram::kDataBlock1:
        if (telegram.Length() != kValueLength)
            break;
        FirstAnswer(kSpeedTimer);
        if (Word(telegram, 6) != m_speed) {
            m_speed = Word(telegram, 6);
            m_speedLabel.SetWindowText(Padded(m_speed));
            // The nanometre value depends on the speed, so a new speed alone changes the unbalance
            // label.
            if (m_unitMode == 1)
                ShowUnbalance();
        }
        break;
    case ModuleTelegram::kDataBlock2: {
        if (telegram.Length() != kValueLength)
            break;
        FirstAnswer(kUnbalanceTimer);
        // The value has ten bits, 0 to 1023: byte 7 at 0x05 and byte 6 at 0x10 give 1 * 256 + 16 =
        // 272.
        m_unbalance = m_hold ? 0 : (telegram.Byte(7) & 3) * 256 + telegram.Byte(6);
        ShowUnbalance();
        // The bar gets the unconverted value in every unit mode, the same scale as the limits from
        // the set reply.
        m_barGraph.SetValue(m_unbalance);
        break;
    }
    default:
        break;
    }
    return 1;
}

LRESULT CBalLiveWnd::OnModuleOther(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_shown)
        Show();
    return 1;
}

LRESULT CBalLiveWnd::OnPrintView(WPARAM wParam, LPARAM)
{
    PrintPagePicture(*this, reinterpret_cast<HDC>(wParam));
    return 1;
}
