/*
 * Runs a balancer module through a range of speeds and plots the vibration amplitude measured at
 * each one. Once telegrams arrive the page goes online and queries state, minimum set, current
 * set, maximum set and amplitude in turn, with m_nState naming the answer awaited. When the module
 * then enters its spectrum mode, OnModuleState starts the sweep and a timer drives SweepStep,
 * which alternates between writing a speed and recording the latest amplitude. The sweep
 * overwrites the module's current set, so the set read at the beginning is kept and written back
 * when the page closes.
 */
#include "vqdlm/m_spectrum/spectrum/SpectrumWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/bargraph/ArialFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kSpectrumNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;  // 0xB0
// Timers: the query cycle, the delay before the first step, the sweep step.
constexpr UINT_PTR kQueryTimer = 1;
constexpr UINT_PTR kStartDelayTimer = 2;
constexpr UINT_PTR kStepTimer = 3;
constexpr UINT kQueryPeriod = 100;   // ms
constexpr UINT kStartDelay = 2000;   // ms between the first speed write and the first step
constexpr UINT kStepPeriod = 25;     // ms; a step takes two ticks
constexpr int kSweepIncrement = 5;   // 1/min a step
constexpr int kSpectrumSpan = 2000;  // 1/min the stop speed keeps from the start and the minimum
// Set selectors of command 0x10.
constexpr BYTE kCurrentSet = 0;
constexpr BYTE kMinimumSet = 125;
constexpr BYTE kMaximumSet = 127;
// Module state codes and bits of the state telegram.
constexpr BYTE kSpectrumMode = 8;
constexpr BYTE kLeaveSpectrumMode[] = {1, 0};
constexpr BYTE kKeysLockedBit = 0x80;  // telegram byte 5
constexpr BYTE kPauseBit = 0x20;       // telegram byte 7
// Marks a byte of a set block that carries no value: the constructor fills the working set with it
// and CompareSet skips it.
constexpr BYTE kUnchanged = 0xFF;
// Bytes of a telegram in the delivered block: telegram byte n at n + 3.
constexpr int TelegramByte(int n)
{
    return CDeliveredTelegram::kFrameType + n;
}
constexpr int kSpeedByte = 3;                // in a set block, low byte first
constexpr COLORREF kReadoutBack = 0x000080;  // RGB(128, 0, 0)

// Holds the page's lock for one scope.
class CSpectrumLockGuard {
public:
    // Unlocks on each way out of the scope, which matters in handlers with early returns.
    explicit CSpectrumLockGuard(CCriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CSpectrumLockGuard() { m_lock.Unlock(); }
    CSpectrumLockGuard(const CSpectrumLockGuard&) = delete;
    CSpectrumLockGuard& operator=(const CSpectrumLockGuard&) = delete;

private:
    CCriticalSection& m_lock;
};

// A printer font of `points` (height -(points x dots per inch / 72), rounded).
void SpectrumPrinterFont(CFont& font, CDC* dc, int points)
{
    LOGFONT description{};
    std::strncpy(description.lfFaceName, "Arial", sizeof description.lfFaceName - 1);
    // A negative height asks for the character height without internal leading. Ten points at 600
    // dots per inch are 83.33, so the height becomes -83.
    description.lfHeight = -static_cast<LONG>(std::lround(points * dc->GetDeviceCaps(LOGPIXELSY) / 72.0));
    description.lfWeight = FW_NORMAL;
    font.CreateFontIndirect(&description);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSpectrumWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_GRAPHNAVIGATE, OnGraphNavigate)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
END_MESSAGE_MAP()

CSpectrumWindow::CSpectrumWindow() : CPageWindow(SelectionShow::eFrameNow), m_Graph(this)
{
    CreateArialFontEx(&m_TextFont, 12, FW_NORMAL);
    Base::CreateBoldGuiFont(&m_TitleFont);
    // Only bytes 0 to 4 of a sweep's set block carry values: the three zeros set here, the first
    // of them the selector of the current set, and the speed that SendSweepSpeed puts into bytes 3
    // and 4.
    std::fill(m_WorkingSet.begin(), m_WorkingSet.end(), kUnchanged);
    m_WorkingSet[0] = m_WorkingSet[1] = m_WorkingSet[2] = 0;
}

CSpectrumWindow::~CSpectrumWindow()
{
    // Destroyed here and not left to the base class, because OnDestroy still sends the saved set
    // and needs this class's members alive.
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_TextFont.DeleteObject();
    m_TitleFont.DeleteObject();
}

int CSpectrumWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // The colours come first because graph and dialog are given them below. Both children must
    // exist before SetOffline, which hides them; the page stays offline until the first telegram
    // arrives.
    TakeFrameColors(m_BackgroundColor, m_SelectedColor);
    m_Graph.SetBkColor(m_BackgroundColor);
    CRect client;
    GetClientRect(&client);
    m_Graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, this, kGraphId);
    m_Dialog.Create(CSpectrumDlg::kTemplateId, this);
    m_Dialog.SetBackground(m_BackgroundColor);
    SetOffline(true);
    return 0;
}

// Can run before OnCreate has made the children, hence the window checks. The dialog takes rows 40
// to 140 and the graph the rest down to 30 pixels above the bottom: at a height of 500 it is 330
// high and ends at 470, leaving room for the speed line.
void CSpectrumWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (::IsWindow(m_Dialog.GetSafeHwnd()))
        m_Dialog.MoveWindow(30, 40, cx - 60, 100);
    if (::IsWindow(m_Graph.GetSafeHwnd()))
        m_Graph.MoveWindow(30, 140, cx - 60, cy - 170);
}

// --- Host messages -------------------------------------------------------------------------------

LRESULT CSpectrumWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    // Stored before the registration because the address selects the module whose telegrams are
    // wanted; later queries and writes use it too.
    m_nModuleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, kSpectrumNotifyMask, m_nModuleAddress);
    return 1;
}

LRESULT CSpectrumWindow::OnModuleOffline(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SetOffline(true);
    return 1;
}

// Passes the step and row commands on to the dialog. Other values are ignored but still answered
// with 1.
LRESULT CSpectrumWindow::OnGraphNavigate(WPARAM wParam, LPARAM /*lParam*/)
{
    switch (wParam) {
    case kStepUp:
        m_Dialog.StepUp();
        break;
    case kStepDown:
        m_Dialog.StepDown();
        break;
    case kNextRow:
        m_Dialog.SelectNextRow();
        break;
    default:
        break;
    }
    return 1;
}

LRESULT CSpectrumWindow::OnDestroyPending(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    SendClosingTelegrams();
    return 0;
}

void CSpectrumWindow::OnDestroy()
{
    CWnd::OnDestroy();
    SendClosingTelegrams();
}

// Reached both from the announcement of the destruction and from the destruction itself. The
// spectrum mode is ended first and the saved set follows, so that the sweep's last speed does not
// remain in the module. The range test depends on the order of the state enumerators.
void CSpectrumWindow::SendClosingTelegrams()
{
    if (m_nState >= eStepDue && m_nState <= eWaitStepAmplitude)
        SendLeaveSpectrumMode();
    // Before the module's set arrived, the saved set holds zeros: written back, they would become
    // the balancer's current set.
    if (m_bSavedSetReceived)
        ::SendData(ModuleTelegram::kSets, m_nModuleAddress, m_SavedSet.data(), kSetBytes);
}

// --- Online, offline and the query cycle ---------------------------------------------------------

void CSpectrumWindow::PostKeyFlags(BYTE flags)
{
    // Remembered even while the keys are locked, so that OnModuleState can post the flags in force
    // once the lock ends.
    m_KeyFlags = flags;
    if (!m_bKeysLocked && GetParent() != nullptr)
        GetParent()->PostMessage(WM_ENABLEBUTTONS, flags, 0);
}

void CSpectrumWindow::SendLeaveSpectrumMode()
{
    ::SendData(ModuleTelegram::kModuleState, m_nModuleAddress, kLeaveSpectrumMode, sizeof kLeaveSpectrumMode);
}

// Going offline leaves m_nState alone, which lets the online branch recognise a sweep that was cut
// off. Going online starts the whole query sequence again from the state query, so limits and the
// saved set are read anew. The telegram handlers call it with false only while the page is
// offline; otherwise each telegram would restart the sequence.
void CSpectrumWindow::SetOffline(bool offline)
{
    if (offline) {
        m_Graph.ShowWindow(SW_HIDE);
        m_Dialog.ShowWindow(SW_HIDE);
        KillTimer(kStepTimer);
        m_bOnline = FALSE;
        m_KeyFlags = kKeysOffline;
        if (GetParent() != nullptr)
            GetParent()->PostMessage(WM_ENABLEBUTTONS, kKeysOffline, 0);
        Invalidate(TRUE);
        return;
    }
    m_Graph.ShowWindow(SW_SHOW);
    m_Dialog.ShowWindow(SW_SHOW);
    m_bOnline = TRUE;
    {
        CSpectrumLockGuard lock(m_Lock);
        // An interrupted sweep is abandoned, not resumed: the input is released and the module is
        // told to leave its spectrum mode.
        if (m_nState >= eStepDue && m_nState <= eWaitStepAmplitude) {
            KillTimer(kStepTimer);
            m_nState = eReady;
            m_Dialog.EnableInput(TRUE);
            SendLeaveSpectrumMode();
        }
        PostKeyFlags(kKeysAll);
    }
    ::SendData(ModuleTelegram::kModuleState, m_nModuleAddress, nullptr, 0);
    m_nState = eWaitState;
    // Repeats the question of the current state every 100 ms, so a lost query or answer delays the
    // sequence but does not stop it.
    SetTimer(kQueryTimer, kQueryPeriod, nullptr);
    Invalidate(TRUE);
}

// Sends the one query whose answer m_nState waits for. In the other states, the sweep's included,
// a tick sends nothing.
void CSpectrumWindow::SendQuery()
{
    switch (m_nState) {
    case eWaitState:
        ::SendData(ModuleTelegram::kModuleState, m_nModuleAddress, nullptr, 0);
        break;
    case eWaitMinimum:
        ::SendData(ModuleTelegram::kSets, m_nModuleAddress, &kMinimumSet, 1);
        break;
    case eWaitCurrent:
        ::SendData(ModuleTelegram::kSets, m_nModuleAddress, &kCurrentSet, 1);
        break;
    case eWaitMaximum:
        ::SendData(ModuleTelegram::kSets, m_nModuleAddress, &kMaximumSet, 1);
        break;
    case eWaitAmplitude:
        ::SendData(ModuleTelegram::kDataBlock2, m_nModuleAddress, nullptr, 0);
        break;
    default:
        break;
    }
}

void CSpectrumWindow::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kQueryTimer:
        SendQuery();
        break;
    case kStartDelayTimer:
        // Makes the delay a single shot: the timer is removed at its first tick, and the step
        // timer starts only if there was one to remove.
        if (KillTimer(kStartDelayTimer))
            SetTimer(kStepTimer, kStepPeriod, nullptr);
        break;
    case kStepTimer:
        SweepStep();
        break;
    default:
        break;
    }
    CWnd::OnTimer(id);
}

// --- Telegrams -----------------------------------------------------------------------------------

LRESULT CSpectrumWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Must come before the lock guard below, since SetOffline takes the same lock itself. It also
    // sets eWaitState, so the telegram that brings the page online moves the sequence straight on
    // to the minimum set.
    if (!m_bOnline)
        SetOffline(false);
    if (m_nState == eWaitState)
        m_nState = eWaitMinimum;
    if (telegram.FrameType() != ModuleTelegram::kModuleState)
        return 1;
    CSpectrumLockGuard lock(m_Lock);
    if ((telegram.Byte(TelegramByte(5)) & kKeysLockedBit) != 0) {
        if (GetParent() != nullptr)
            GetParent()->PostMessage(WM_ENABLEBUTTONS, kKeysOffline, 0);
        m_bKeysLocked = TRUE;
    } else if (m_bKeysLocked) {
        m_bKeysLocked = FALSE;
        PostKeyFlags(m_KeyFlags);
    }
    // While paused the step timer keeps ticking, but SweepStep does nothing in this state. The
    // sweep speed is left as it was, so after the pause the same speed is written again and its
    // amplitude is recorded afresh.
    if ((telegram.Byte(TelegramByte(7)) & kPauseBit) != 0) {
        if (m_nState == eReady || m_nState == eStepDue || m_nState == eWaitStepAmplitude)
            m_nState = ePaused;
    } else if (m_nState == ePaused) {
        m_nState = eStepDue;
    }
    const BYTE code = telegram.Byte(TelegramByte(3));
    if (code == kSpectrumMode) {
        // Only the change into the spectrum mode starts a sweep; repeated telegrams with the same
        // code do not. The query sequence must be finished by then: the code is stored below in
        // either case, so a change that comes too early is used up, and the module has to leave
        // the mode and enter it again.
        if (m_nLastStateCode != kSpectrumMode && (m_nState == eReady || m_nState == ePaused)) {
            m_Dialog.GetStartStop(m_nStartSpeed, m_nStopSpeed);
            m_Dialog.EnableInput(FALSE);
            PostKeyFlags(kKeysSweeping);
            m_Graph.Reset();
            // The curve is plotted over the speed above the start, so its range is the difference:
            // 1000 to 6000 gives 5000.
            m_Graph.SetXRange(m_nStopSpeed - m_nStartSpeed);
            m_nAmplitudeTop = 100;
            m_Graph.SetYRange(m_nAmplitudeTop);
            Invalidate(TRUE);
            // The sweep does not begin below the module's minimum. With start 0 and minimum 300
            // the first speed written is 300, and the curve begins at x = 300.
            m_nSweepSpeed = std::max(m_nStartSpeed, m_nMinimumSpeed);
            SendSweepSpeed();
            // The first speed has just been written, so the first tick after the delay records its
            // amplitude instead of writing again.
            m_nState = eWaitStepAmplitude;
            SetTimer(kStartDelayTimer, kStartDelay, nullptr);
        }
    } else {
        // Any other code ends the sweep, whether it was finished or broken off. The points stay in
        // the graph until the next sweep resets it.
        KillTimer(kStepTimer);
        if (m_nState >= eStepDue && m_nState <= eWaitStepAmplitude)
            m_nState = eReady;
        PostKeyFlags(kKeysAll);
        m_Dialog.EnableInput(TRUE);
    }
    m_nLastStateCode = code;
    return 1;
}

LRESULT CSpectrumWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline)
        SetOffline(false);
    // The amplitude: exactly two data bytes, the low byte and the top two bits of ten.
    if (telegram.FrameType() == ModuleTelegram::kDataBlock2 && telegram.Length() == CDeliveredTelegram::kData + 2) {
        // Ten bits from two bytes: 0x2C and 0x01 give 256 + 44 = 300, and the largest value is
        // 1023. The value is kept in every state, because SweepStep plots whichever amplitude came
        // last.
        m_nAmplitude = ((telegram.Byte(TelegramByte(4)) & 3) << 8) + telegram.Byte(TelegramByte(3));
        // The last answer of the query sequence: the page is ready and the query timer is no
        // longer needed.
        if (m_nState == eWaitAmplitude) {
            m_nState = eReady;
            KillTimer(kQueryTimer);
        }
    }
    return 1;
}

LRESULT CSpectrumWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline)
        SetOffline(false);
    const BYTE* block = telegram.Bytes(CDeliveredTelegram::kData, kSetBytes);
    // The null check has to precede the copy, which reads kSetBytes bytes without looking at the
    // telegram's length again.
    if (telegram.FrameType() != ModuleTelegram::kSets || block == nullptr)
        return 1;
    SetBlock received;
    std::copy(block, block + kSetBytes, received.begin());
    // The shift binds tighter than the or. Bytes 0x88 and 0x13 give 0x1388, which is 5000.
    const int speed = received[kSpeedByte] | received[kSpeedByte + 1] << 8;
    const BYTE selector = received[0];
    // Each answer counts only in the state that waits for it, so a repeated minimum or maximum set
    // changes nothing. A current set that comes at another time goes to CompareSet.
    if (selector == kMinimumSet && m_nState == eWaitMinimum) {
        m_nState = eWaitCurrent;
        m_nMinimumSpeed = speed;
    } else if (selector == kCurrentSet && m_nState == eWaitCurrent) {
        m_nState = eWaitMaximum;
        m_SavedSet = received;
        m_bSavedSetReceived = true;
    } else if (selector == kMaximumSet && m_nState == eWaitMaximum) {
        m_nState = eWaitAmplitude;
        m_nMaximumSpeed = speed;
        // With a maximum of 6000 the start goes up to 4000, which leaves the span free for the
        // stop. The lower limit of the stop is cut to full thousands: a minimum of 1200 gives 3200
        // and then 3000.
        m_Dialog.SetStartRange(m_nMaximumSpeed - kSpectrumSpan);
        m_Dialog.SetStopRange((m_nMinimumSpeed + kSpectrumSpan) / 1000 * 1000, m_nMaximumSpeed);
    } else if (selector == kCurrentSet) {
        CompareSet(received);
    }
    return 1;
}

// Tells the echo of the sweep's own writes from a set changed otherwise. The first other byte that
// differs is enough: the whole block becomes the new saved set, and a running sweep is ended
// because the module now works with different settings.
void CSpectrumWindow::CompareSet(const SetBlock& received)
{
    for (int i = 0; i < kSetBytes; ++i) {
        // Bytes 3-4 are the speed the sweep writes, byte 2 the one its set block clears.
        if (i >= 2 && i <= 4)
            continue;
        if (received[static_cast<size_t>(i)] == kUnchanged ||
            received[static_cast<size_t>(i)] == m_SavedSet[static_cast<size_t>(i)])
            continue;
        m_SavedSet = received;
        m_bSavedSetReceived = true;
        if (m_nState == eStepDue || m_nState == eWaitStepAmplitude)
            SendLeaveSpectrumMode();
        return;
    }
}

// --- The sweep -----------------------------------------------------------------------------------

void CSpectrumWindow::SendSweepSpeed()
{
    // Low byte first, matching the way OnModuleSet reads a speed.
    m_WorkingSet[kSpeedByte] = static_cast<BYTE>(m_nSweepSpeed & 0xFF);
    m_WorkingSet[kSpeedByte + 1] = static_cast<BYTE>((m_nSweepSpeed >> 8) & 0xFF);
    ::SendData(ModuleTelegram::kSets, m_nModuleAddress, m_WorkingSet.data(), kSetBytes);
}

// One timer tick of the sweep. A speed takes two ticks: the first writes it, the second records
// the amplitude and moves on by 5 1/min, so the sweep covers 5 1/min in 50 ms, or 1000 1/min in
// about 10 seconds. States other than these two let the tick pass without effect.
void CSpectrumWindow::SweepStep()
{
    CSpectrumLockGuard lock(m_Lock);
    if (m_nState == eStepDue) {
        // Strictly greater, so the stop speed itself is still measured: a sweep from 0 to 5000
        // records 5000 and ends when the speed reaches 5005.
        if (m_nSweepSpeed > m_nStopSpeed) {
            SendLeaveSpectrumMode();  // every tick until the module leaves its spectrum mode
        } else {
            SendSweepSpeed();
            m_nState = eWaitStepAmplitude;
        }
    } else if (m_nState == eWaitStepAmplitude) {
        m_Graph.AddPoint(m_nSweepSpeed - m_nStartSpeed, m_nAmplitude);
        if (m_nAmplitude > m_nAmplitudeTop) {
            // Rounds up to the next hundred and beyond an exact one: 250 gives 300, and 200 gives
            // 300 too, so the new point stays below the top of the graph.
            m_nAmplitudeTop = (m_nAmplitude / 100 + 1) * 100;
            m_Graph.SetYRange(m_nAmplitudeTop);
            // The page prints the top value beside the axis, so it needs repainting as well as the
            // graph.
            Invalidate(TRUE);
            // The curve drawn so far is redrawn on the new range at once.
            m_Graph.Invalidate(TRUE);
        }
        // Advanced only after the point is stored, because the point's x is computed from the
        // speed just measured.
        m_nSweepSpeed += kSweepIncrement;
        m_nState = eStepDue;
    }
}

// --- Cursor, painting, printing ------------------------------------------------------------------

void CSpectrumWindow::SetCursorValues(const CListValue& point)
{
    // Kept even without a window, since painting and printing read it later. Only the two readout
    // areas are repainted, which keeps mouse moves from redrawing the whole page.
    m_CursorPoint = point;
    if (::IsWindow(m_hWnd)) {
        InvalidateRect(&m_SpeedReadout, TRUE);
        InvalidateRect(&m_AmplitudeReadout, TRUE);
    }
}

void CSpectrumWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    // Comes before the texts and the border because it covers the whole client area.
    dc.FillSolidRect(&client, m_BackgroundColor);
    CFont* const oldFont = dc.SelectObject(&m_TitleFont);
    dc.TextOut(20, 20, GetText("SPECTRUM"));
    if (!m_bOnline)
        dc.TextOut(w / 2 - 100, h / 2 - 10, GetText("MODULE_IS_OFFLINE"));
    PageFrame::DrawRaisedBorder(&dc, client, IsSelectedView() ? m_SelectedColor : m_BackgroundColor);
    if (m_bOnline) {
        dc.SelectObject(&m_TextFont);
        CString text;
        text.Format("%d", m_nStartSpeed);
        dc.TextOut(25, h - 27, text);
        text.Format("[1/min]   %d", m_nStopSpeed);
        dc.TextOut(w - 80, h - 27, text);
        text.Format("%d", m_nAmplitudeTop);
        dc.TextOut(6, 135, text);
        dc.TextOut(4, 150, "[\xC2\xB5m/s]");
        dc.TextOut(20, h - 42, "0");
        dc.SetBkMode(OPAQUE);
        dc.SetBkColor(kReadoutBack);
        const COLORREF oldText = dc.SetTextColor(m_BackgroundColor);
        // The speed readout needs a page wider than 200 pixels, as it lies between the start and
        // stop texts; the amplitude readout below needs a height above 250. The rectangles are
        // stored because SetCursorValues invalidates them.
        if (w - 180 > 20) {
            m_SpeedReadout = CRect(95, h - 27, w - 90, h - 3);
            if (m_CursorPoint.x >= 0) {
                // The graph counts from the start speed, so the start is added back: x = 1500 with
                // a start of 1000 shows 2500.
                text.Format(" %d ", m_CursorPoint.x + m_nStartSpeed);
                dc.DrawText(text, &m_SpeedReadout, DT_CENTER | DT_SINGLELINE);
            }
        }
        if (h - 230 > 20) {
            m_AmplitudeReadout = CRect(3, 165, 29, h - 60);
            if (m_CursorPoint.y >= 0) {
                text.Format(" %d ", m_CursorPoint.y);
                dc.DrawText(text, &m_AmplitudeReadout, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
        dc.SetTextColor(oldText);
    }
    dc.SelectObject(oldFont);
    dc.SetBkMode(oldMode);
}

LRESULT CSpectrumWindow::OnPrintView(WPARAM wParam, LPARAM /*lParam*/)
{
    CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
    if (dc == nullptr)
        return 1;
    const int a = dc->GetDeviceCaps(HORZRES);
    int b = dc->GetDeviceCaps(VERTRES);
    // On a sheet of 4800 x 6800 the graph gets 3400 rows; a landscape sheet is used in full.
    if (a < b)
        b /= 2;  // the upper half of a portrait sheet
    CFont small;
    CFont large;
    CFont middle;
    SpectrumPrinterFont(small, dc, 8);
    SpectrumPrinterFont(large, dc, 12);
    SpectrumPrinterFont(middle, dc, 10);
    CFont* const oldFont = dc->SelectObject(&small);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    // The layout below is measured in the small font, cw across and e down, so it scales with the
    // printer's resolution.
    const int cw = metrics.tmAveCharWidth;
    const int c = metrics.tmHeight;
    LOGFONT smallDescription{};
    small.GetLogFont(&smallDescription);
    const int e = std::abs(static_cast<int>(smallDescription.lfHeight));
    const int oldMode = dc->SetBkMode(TRANSPARENT);

    dc->SelectObject(&large);
    dc->TextOut(7 * cw, 0, GetText("Falcon"));

    dc->SelectObject(&small);
    CString text;
    text.Format("%d", m_nStartSpeed);
    // Centres the number on the graph's left edge at 7 * cw: four digits start at 5 * cw.
    dc->TextOut(7 * cw - text.GetLength() * cw / 2, b - e, text);
    text.Format("[1/min]   %d", m_nStopSpeed);
    dc->TextOut(a - (text.GetLength() + 2) * cw, b - e, text);
    if (m_CursorPoint.x >= 0) {
        text.Format("(%d)", m_CursorPoint.x + m_nStartSpeed);
        // Centres the cursor speed under the graph. With a = 4800 and cw = 40 the graph runs from
        // 280 to 4640 with its middle at 2460, and a text of six characters starts at 2340.
        const int x = static_cast<int>((a - 9 * cw + 0.5) * 0.5 + 6 * cw - (text.GetLength() * cw + 0.5) * 0.5);
        dc->TextOut(x, b - e, text);
    }
    text.Format("%d", m_nAmplitudeTop);
    dc->TextOut(0, 6 * e - c / 2, text);
    dc->TextOut(0, static_cast<int>(6.6 * e), "[\xC2\xB5m/s]");
    dc->TextOut(5 * cw, b - 2 * e, "0");
    if (m_CursorPoint.y >= 0) {
        text.Format("(%d)", m_CursorPoint.y);
        // Half way down the graph, which runs from 6 * e to b - e, less half a text height.
        dc->TextOut(0, 6 * e + (b - 8 * e) / 2, text);
    }

    dc->SelectObject(&middle);
    text.Format("%s: %d - %d [1/min]", GetText("SPECTRUM").GetString(), m_nStartSpeed, m_nStopSpeed);
    dc->TextOut(7 * cw, 3 * e, text);

    // The old font goes back before the three local fonts are destroyed at the end of the method.
    dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    // The margins left around the graph hold the texts above: 7 * cw for the amplitudes, 6 * e for
    // the titles and e for the speeds.
    m_Graph.Print(dc, CRect(7 * cw, 6 * e, a - 4 * cw, b - e));
    return 1;
}
