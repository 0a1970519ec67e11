// CGagingWindow: construction and children, the attach, the request cycle, the module's
// telegrams, the timers, access level, soft-key enabling, help context and the tab change.
#include "vqdlm/m_gaging/gaging/GagingWindow.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/m_gaging/gaging/frame/GagingHeader.h"
#include "vqdlm/m_gaging/gaging/frame/MerlinBitmap.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqdlm/m_gaging/gaginglines/MeasureGraph.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqgui/gridctrl/AccessLevels.h"

#include <cstring>

using Devlink::CDeliveredTelegram;

namespace {

constexpr UINT kGridId = 100;
constexpr UINT kNumberGridId = 101;
constexpr UINT kHiddenGridId = 102;
constexpr UINT kGridSpinId = 1170;
constexpr UINT kNumberSpinId = 1180;
constexpr UINT kHiddenSpinId = 1190;
constexpr UINT kRequestPeriodMs = 1000;
constexpr UINT kWatchdogPeriodMs = 2000;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;
constexpr const char* kCaption = "Korvel Cockpit";

// One step of the request cycle: the answer awaited, its least delivered length, what is asked
// next and the step after it.
enum class NextRequest { kFixed, kStartIndex, kSequenceMinimum, kLiveChannel };
struct CycleStep {
    int step;
    BYTE subCode;
    int minimum;
    BYTE command;
    BYTE data;
    NextRequest kind;
    int next;
};

constexpr CycleStep kCycle[] = {
    {0, 8, 51, ModuleTelegram::kConfiguration, 9, NextRequest::kFixed, 1},
    {1, 9, 51, ModuleTelegram::kSets, 0x45, NextRequest::kFixed, 11},
    {11, 0x45, 28, ModuleTelegram::kSets, 0x25, NextRequest::kFixed, 6},
    {6, 0x25, 28, ModuleTelegram::kSets, 5, NextRequest::kFixed, 16},
    {16, 5, 28, ModuleTelegram::kSets, 0x41, NextRequest::kFixed, 7},
    {7, 0x41, 28, ModuleTelegram::kSets, 0x21, NextRequest::kFixed, 2},
    {2, 0x21, 28, ModuleTelegram::kSets, 1, NextRequest::kStartIndex, 12},
    {12, 1, 28, ModuleTelegram::kSets, 0x42, NextRequest::kFixed, 8},
    {8, 0x42, 42, ModuleTelegram::kSets, 0x22, NextRequest::kFixed, 3},
    {3, 0x22, 42, ModuleTelegram::kSets, 2, NextRequest::kStartIndex, 13},
    {13, 2, 42, ModuleTelegram::kSets, 0x43, NextRequest::kFixed, 9},
    {9, 0x43, 39, ModuleTelegram::kSets, 0x23, NextRequest::kFixed, 4},
    {4, 0x23, 39, ModuleTelegram::kSets, 3, NextRequest::kStartIndex, 14},
    {14, 3, 39, ModuleTelegram::kSets, 0x24, NextRequest::kFixed, 5},
    {5, 0x24, 29, ModuleTelegram::kSets, 0x44, NextRequest::kFixed, 10},
    {10, 0x44, 29, ModuleTelegram::kSets, 4, NextRequest::kSequenceMinimum, 15},
    {15, 4, 29, ModuleTelegram::kDataBlock2, 0, NextRequest::kLiveChannel, 17},
};

// The least delivered length of a record telegram by kind (1-5), minimum and maximum alike.
int MinimumLength(int kind)
{
    static constexpr int kMinimum[] = {0, 28, 42, 39, 29, 28};
    return kind >= 1 && kind <= 5 ? kMinimum[kind] : 0;
}

// The view that shows a record kind.
int ViewOfKind(int kind)
{
    return kind - 1;
}

}  // namespace

BEGIN_MESSAGE_MAP(CGagingWindow, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_NOTIFY(TCN_SELCHANGE, CGagingWindow::kTabId, OnTabChange)
ON_MESSAGE(WM_INITWINDOW, OnInitWindow)
ON_MESSAGE(WM_ACCESSLEVELCHANGED, OnAccessLevelChanged)
ON_MESSAGE(WM_SELECTVIEW, OnSelectView)
ON_MESSAGE(WM_LANGUAGECHANGED, OnLanguageChanged)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_SPINUP, OnSpinUp)
ON_MESSAGE(WM_SPINDOWN, OnSpinDown)
ON_MESSAGE(WM_SPINRELEASE, OnSpinReleased)
ON_MESSAGE(WM_SPINOUTSIDE, OnSpinLeave)
ON_MESSAGE(WM_SPININSIDE, OnSpinEnter)
ON_MESSAGE(WM_STEPUP, OnStepUp)
ON_MESSAGE(WM_STEPDOWN, OnStepDown)
END_MESSAGE_MAP()

CGagingWindow::CGagingWindow()
    : m_pFont(std::make_unique<CFont>()), m_pRecords(std::make_unique<CGagingRecords>()),
      m_pArrow(std::make_unique<CArrow>()), m_pGraph(std::make_unique<CMeasureGraph>()),
      m_pTabCtrl(std::make_unique<CGagingTabCtrl>()), m_pGrid(std::make_unique<CCockpitGrid>(7)),
      m_pNumberGrid(std::make_unique<CCockpitGrid>(1)), m_pHiddenGrid(std::make_unique<CCockpitGrid>(1)),
      m_pLevels(std::make_unique<CPageAccessLevels>()), m_pBitmap(std::make_unique<CMerlinBitmap>()),
      m_WindowColor(::GetSysColor(COLOR_WINDOW)), m_ShadowColor(::GetSysColor(COLOR_BTNSHADOW))
{
    LOGFONT font{};
    font.lfHeight = 14;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = ANSI_CHARSET;
    font.lfPitchAndFamily = FF_MODERN;
    std::strcpy(font.lfFaceName, "Arial");
    m_pFont->CreateFontIndirect(&font);
    m_pGraph->SetBkColor(RGB(236, 233, 216));
    m_pLevels->SetLevel(4);  // until the host sends the operator's level
}

CGagingWindow::~CGagingWindow()
{
    // The children go before the window (their windows are children of it).
    m_pFont.reset();
    m_pTabCtrl.reset();
    m_pGrid.reset();
    m_pNumberGrid.reset();
    m_pHiddenGrid.reset();
    m_pRecords.reset();
    m_pArrow.reset();
    m_pLevels.reset();
    m_pGraph.reset();
    m_pValueLine.reset();
    m_pHeader.reset();
    m_pBitmap.reset();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

// --- Creation --------------------------------------------------------------------------------------

int CGagingWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    {
        CClientDC dc(this);
        const bool colours = dc.GetDeviceCaps(BITSPIXEL) > 8;
        m_BkColor = colours ? RGB(236, 233, 216) : ::GetSysColor(COLOR_BTNFACE);
        m_ActiveColor = colours ? RGB(255, 128, 0) : RGB(255, 0, 0);
    }
    m_pValueLine = std::make_unique<Merlin::CDoubleNumericLine>(this, m_BkColor);
    m_pValueLine->Show(0);
    m_pHeader = std::make_unique<CGagingHeader>(this);

    CRect client;
    GetClientRect(&client);
    m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, client, this, kTabId);
    m_pTabCtrl->SetFont(m_pFont.get());

    const DWORD gridStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    CRect t;
    m_pTabCtrl->GetClientRect(&t);
    m_pNumberGrid->Create(CRect(t.left + 15, t.top + 15, t.right - 15, t.top + 35), this, kNumberGridId, gridStyle,
                          kNumberSpinId, 1);
    m_pNumberGrid->SetRowCount(1);
    m_pNumberGrid->SetColumnCount(3);
    m_pNumberGrid->SetFixedRowCount(0);
    m_pNumberGrid->SetFixedColumnCount(1);
    m_pNumberGrid->SetBkColor(m_ShadowColor);
    m_pNumberGrid->SetTextBkColor(m_GreyColor);
    m_pNumberGrid->ShowSpins(SW_SHOW, 1);

    m_pGrid->Create(CRect(t.left + 15, t.top + 45, t.right - 15, t.bottom - 35), this, kGridId, gridStyle, kGridSpinId, 7);
    m_pGrid->SetEditable(TRUE);
    m_pGrid->SetColumnCount(2);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetFixedColumnCount(1);
    m_pGrid->SetBkColor(m_ShadowColor);
    m_pGrid->SetTextBkColor(m_WindowColor);

    m_pHiddenGrid->Create(CRect(0, 0, 10, 10), this, kHiddenGridId, WS_CHILD, kHiddenSpinId, 1);

    m_pArrow->Create("", WS_CHILD | WS_VISIBLE | SS_ICON, CRect(5, 0, 37, 32), this, kArrowId);
    m_pGraph->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0);
    m_pGraph->SetBkColor(m_BkColor);
    m_pGraph->SetZeroPosition(1);
    m_pGraph->SetRange(400);
    m_pBitmap->Create(nullptr, "", WS_CHILD, CRect(0, 0, CMerlinBitmap::kWidth + 2, CMerlinBitmap::kHeight + 2), this, 0);

    m_pValueLine->SetValue(0);
    EnableSoftkeys(true);
    SelectView(m_pTabCtrl->GetCurSel() < 0 ? 0 : m_pTabCtrl->GetCurSel());
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return 0;
}

BOOL CGagingWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    return TRUE;
}

void CGagingWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    const COLORREF frame = m_bSelected ? m_ActiveColor : m_BkColor;
    for (int i = 0; i < 3; ++i) {
        dc.Draw3dRect(&rect, frame, frame);
        rect.DeflateRect(1, 1);
    }
    rect.DeflateRect(1, 1);
    dc.FillSolidRect(&rect, m_BkColor);
    if (m_pArrow->GetSafeHwnd() != nullptr)
        m_pArrow->Invalidate();
}

BOOL CGagingWindow::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_CHAR && msg->wParam == ',')
        msg->wParam = '.';
    return CWnd::PreTranslateMessage(msg);
}

// --- Host messages ---------------------------------------------------------------------------------

LRESULT CGagingWindow::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_nModuleAddress = static_cast<BYTE>(wParam);
    m_pTabCtrl->SetCurSel(0);
    SetAccessLevel(static_cast<int>((static_cast<uint32_t>(lParam) >> 24) & 0xFF));
    CString line;
    line.Format("GagingModule.dll: AttachToModule %d", m_nModuleAddress);
    CLogComponent::OldWriteLoggingInfo(__FILE__, __LINE__, "CGagingWindow::OnInitWindow", 7, line.GetString());
    Notify(GetSafeHwnd(), kNotifyMask, m_nModuleAddress);
    m_nLoadStep = 0;
    SendRequest(ModuleTelegram::kConfiguration, 8);
    SetTimer(kRequestTimer, kRequestPeriodMs, nullptr);
    SetTimer(kWatchdogTimer, kWatchdogPeriodMs, nullptr);
    return 1;
}

LRESULT CGagingWindow::OnAccessLevelChanged(WPARAM wParam, LPARAM)
{
    SetAccessLevel(static_cast<int>((static_cast<uint32_t>(wParam) >> 24) & 0xFF));
    return 1;
}

LRESULT CGagingWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_bSelected = wParam == 1;
    Invalidate(FALSE);
    return 1;
}

LRESULT CGagingWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    m_pTabCtrl->ResetTabs(AccessClass());
    m_pTabCtrl->SetCurSel(m_pTabCtrl->GetCurrentTab());
    SelectView(m_nCurrentView);
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
    return 1;
}

LRESULT CGagingWindow::OnModuleOffline(WPARAM, LPARAM)
{
    m_pHeader->SetOffline(true);
    m_bOnline = false;
    return 1;
}

void CGagingWindow::SetAccessLevel(int level)
{
    if (level == m_pLevels->m_level)
        return;
    if (level >= 0 && level <= 5)
        m_pLevels->SetLevel(static_cast<uint8_t>(level));
    m_nCurrentView = kChannelView;
    TabChanged();
    EnableSoftkeys(true);
}

// --- Requests --------------------------------------------------------------------------------------

void CGagingWindow::SendRequest(BYTE command, const BYTE* data, int length)
{
    SendData(command, m_nModuleAddress, data, length);
}

void CGagingWindow::SendRequest(BYTE command, BYTE subCode)
{
    SendRequest(command, &subCode, 1);
}

void CGagingWindow::SendRequest(BYTE command, BYTE subCode, BYTE number)
{
    const BYTE data[2] = {subCode, number};
    SendRequest(command, data, 2);
}

void CGagingWindow::RepeatRequest()
{
    switch (m_nLoadStep) {
    case 0: SendRequest(ModuleTelegram::kConfiguration, 8); break;
    case 1: SendRequest(ModuleTelegram::kConfiguration, 9); break;
    case 2: SendRequest(ModuleTelegram::kSets, 0x21); break;
    case 3: SendRequest(ModuleTelegram::kSets, 0x22); break;
    case 4: SendRequest(ModuleTelegram::kSets, 0x23); break;
    case 5: SendRequest(ModuleTelegram::kSets, 0x24); break;
    case 6: SendRequest(ModuleTelegram::kSets, 0x25); break;
    case 7: SendRequest(ModuleTelegram::kSets, 0x41); break;
    case 8: SendRequest(ModuleTelegram::kSets, 0x42); break;
    case 9: SendRequest(ModuleTelegram::kSets, 0x43); break;
    case 10: SendRequest(ModuleTelegram::kSets, 0x44); break;
    case 11: SendRequest(ModuleTelegram::kSets, 0x45); break;
    case 12: SendRequest(ModuleTelegram::kSets, 1, 0); break;
    case 13: SendRequest(ModuleTelegram::kSets, 2, 0); break;
    case 14: SendRequest(ModuleTelegram::kSets, 3, 0); break;
    case 15: SendRequest(ModuleTelegram::kSets, 4, 0); break;
    case 16: SendRequest(ModuleTelegram::kSets, 5); break;
    case kLoaded: KillTimer(kRequestTimer); break;
    default: break;
    }
}

void CGagingWindow::TakeAnswer(BYTE subCode, int length)
{
    for (const CycleStep& step : kCycle) {
        if (step.step != m_nLoadStep)
            continue;
        if (subCode != step.subCode || length < step.minimum)
            return;
        switch (step.kind) {
        case NextRequest::kFixed: SendRequest(step.command, step.data); break;
        case NextRequest::kStartIndex: SendRequest(step.command, step.data, m_pRecords->GetStartIndex()); break;
        case NextRequest::kSequenceMinimum:
            SendRequest(step.command, step.data, m_pRecords->Sequence().m_Number.GetMin());
            break;
        case NextRequest::kLiveChannel: SendRequest(step.command, step.data); break;
        }
        m_nLoadStep = step.next;
        if (step.kind == NextRequest::kLiveChannel) {
            KillTimer(kRequestTimer);
            return;
        }
        SetTimer(kRequestTimer, kRequestPeriodMs, nullptr);
        if (step.step == 12) {
            m_pValueLine->Show(1);
            TabChanged();
        }
        return;
    }
}

// --- Telegrams -------------------------------------------------------------------------------------

void CGagingWindow::DecodeRecord(BYTE command, BYTE subCode, const BYTE* payload, int payloadLength, int length)
{
    const UINT size = payloadLength > 0 ? static_cast<UINT>(payloadLength) : 0;
    if (command == ModuleTelegram::kSets && !(subCode & 0x80)) {
        const int kind = subCode & 0x1F;
        const int mode = subCode & 0x60;
        if (kind >= 1 && kind <= 5 && length >= MinimumLength(kind) && (mode == 0 || mode == 0x20 || mode == 0x40)) {
            if (mode == 0) {
                m_pRecords->Decode(kind, payload, size);
                m_pRecords->Revert(kind);
                if (kind == CGagingRecords::kBasic) {
                    int unit = -1;
                    int decimals = 0;
                    switch (m_pRecords->Basic().m_DisplayedUnit.GetValue()) {
                    case 'H': unit = 0; decimals = 6; break;
                    case 'I': unit = 0; decimals = 5; break;
                    case 'M': unit = 2; decimals = 4; break;
                    case 'T': unit = 1; decimals = 3; break;
                    case 171: unit = 3; decimals = 1; break;
                    case 172: unit = 3; decimals = 2; break;
                    default: break;
                    }
                    if (unit >= 0) {
                        m_pValueLine->SetUnit(unit);
                        m_pValueLine->SetDecimals(decimals);
                    }
                }
            } else if (mode == 0x20) {
                m_pRecords->DecodeMin(kind, payload, size);
            } else {
                m_pRecords->DecodeMax(kind, payload, size);
            }
            FillIfShown(ViewOfKind(kind));
        }
    }
    if (command == ModuleTelegram::kSets || command == ModuleTelegram::kConfiguration) {
        if (subCode == 8 && length >= 51) {
            m_pRecords->DecodeIdentification(payload, size);
            FillIfShown(kIdentificationView);
            m_pHeader->SetProductLine(m_pRecords->Identification().m_ModelText);
        } else if (subCode == 9 && length >= 53) {
            m_pRecords->DecodeVersions(payload, size);
            FillIfShown(kIdentificationView);
        }
    }
}

LRESULT CGagingWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (!m_bOnline) {
        m_pHeader->SetOffline(false);
        m_bOnline = true;
    }
    const int length = telegram.Length();
    const BYTE subCode = telegram.SubCode();
    DecodeRecord(telegram.FrameType(), subCode, telegram.Payload(), telegram.PayloadLength(), length);
    TakeAnswer(static_cast<BYTE>(subCode & 0x7F), length);
    return 0;
}

LRESULT CGagingWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() <= CDeliveredTelegram::kData)
        return 0;
    if (telegram.FrameType() == ModuleTelegram::kKeepAlive) {
        m_bOnline = true;
        m_bHeard = true;
        return 0;
    }
    if (telegram.FrameType() != ModuleTelegram::kModuleState)
        return 0;
    BYTE block[CSequence::kStateBlockSize] = {};
    for (int i = 0; i < static_cast<int>(CSequence::kStateBlockSize); ++i)
        block[i] = telegram.Byte(CDeliveredTelegram::kData + i);
    m_pRecords->Sequence().SetStateBlock(block);
    FillIfShown(kSequenceView);
    if (telegram.Length() >= 14) {
        const int code = telegram.Byte(CDeliveredTelegram::kData + 5);
        CString status;
        if (code == 0) {
            status = "";
        } else if (code >= 13 && code <= 31) {
            status.Format("%s: %d", GetText("ERROR").GetString(), code);
        } else {
            CString key;
            key.Format("ERROR_CODE_%d", code);
            status = GetText("ERROR") + ": " + GetGagingText(key.GetString());
        }
        m_pHeader->SetStatus(status);
    }
    return 0;
}

LRESULT CGagingWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.FrameType() != ModuleTelegram::kDataBlock2)
        return 0;
    if (!m_bOnline) {
        m_pHeader->SetOffline(false);
        m_bOnline = true;
    }
    if (m_nLoadStep == kLiveValueStep)
        m_nLoadStep = kLoaded;
    if (telegram.Length() < 19)
        return 0;
    const BYTE channel = telegram.Byte(CDeliveredTelegram::kData);
    auto valueAt = [&](int offset) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | telegram.Byte(CDeliveredTelegram::kData + offset + i);
        return static_cast<int32_t>(v);
    };
    if (m_nCurrentView == kChannelView && channel == m_pRecords->Channel().m_Number.GetValue()) {
        const int32_t value = valueAt(9);
        m_pGraph->SetValue(value);
        if (++m_nLiveDivider >= 3) {
            m_nLiveDivider = 0;
            m_pValueLine->SetValue(value);
        }
    } else if (m_nCurrentView == kCalibrationView && channel == m_pRecords->Calibration().m_Number.GetValue()) {
        const int32_t value = valueAt(1);
        m_pGraph->SetValue(value);
        m_pValueLine->SetValue(value);
    }
    return 0;
}

// --- Timers ----------------------------------------------------------------------------------------

void CGagingWindow::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kWatchdogTimer:
        if (!m_bHeard)
            m_bOnline = false;
        m_bHeard = false;
        break;
    case kRequestTimer: RepeatRequest(); break;
    case kRepeatTimer: {
        CWnd* cockpit = CWnd::FindWindow(nullptr, kCaption);
        if (cockpit == nullptr)
            break;
        if (cockpit->GetSafeHwnd() != ::GetForegroundWindow()) {
            StopAutoRepeat();
            break;
        }
        if (!m_bRepeatActive)
            break;
        if (m_nRepeatDirection == 0)
            SendMessage(WM_STEPUP, static_cast<WPARAM>(m_nCurrentRow), m_nRepeatStep);
        else
            SendMessage(WM_STEPDOWN, static_cast<WPARAM>(m_nCurrentRow), m_nRepeatStep);
        const int before = m_nRepeatCount++;
        if (before == 5)
            SetTimer(kRepeatTimer, 200, nullptr);
        else if (before == 16)
            m_nRepeatStep = 10;
        else if (before == 37)
            m_nRepeatStep = 100;
        break;
    }
    default: CWnd::OnTimer(id); break;
    }
}

void CGagingWindow::StopAutoRepeat()
{
    KillTimer(kRepeatTimer);
    m_bRepeatActive = false;
}

LRESULT CGagingWindow::OnSpinReleased(WPARAM, LPARAM)
{
    StopAutoRepeat();
    return 0;
}

LRESULT CGagingWindow::OnSpinLeave(WPARAM, LPARAM)
{
    m_bRepeatActive = false;
    return 0;
}

LRESULT CGagingWindow::OnSpinEnter(WPARAM, LPARAM)
{
    m_bRepeatActive = true;
    return 0;
}

// --- Tabs, soft keys, help -------------------------------------------------------------------------

void CGagingWindow::OnTabChange(NMHDR*, LRESULT* result)
{
    TabChanged();
    if (result)
        *result = 0;
}

int CGagingWindow::AskSaveQuery()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_DONOTDISTURB, 1, 0);
    const int answer = MessageBox(GetText("SAVE_QUERY").GetString(), kCaption, MB_ICONQUESTION | MB_YESNO);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_DONOTDISTURB, 0, 0);
    return answer;
}

void CGagingWindow::ShowResetNotice()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_DONOTDISTURB, 1, 0);
    MessageBox(GetGagingText("GAGING_RESET_MODULE_TEXT").GetString(), kCaption, MB_OK);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_DONOTDISTURB, 0, 0);
}

void CGagingWindow::TabChanged()
{
    if (m_bModified)
        CommitEdit(TRUE, FALSE);
    m_nSavedCaptionRow = -1;
    const int left = m_nCurrentView;
    if (left >= kChannelView && left <= kBasicView) {
        if (IsViewUnchanged(left))
            m_bModified = false;
        if (left == kLimitsView)
            m_bToleranceCaptions = true;
        if (m_bModified) {
            const int answer = AskSaveQuery();
            m_bModified = false;
            if (answer == IDYES) {
                CommitEdit(TRUE, TRUE);
                CBasicSettings& basic = m_pRecords->Basic();
                const bool moduleNumberChanged = !basic.m_ModuleNumber.IsUnchanged();
                if (moduleNumberChanged)
                    ShowResetNotice();
                if (left == kBasicView)
                    basic.MarkUnchanged();  // the notice is shown once
                else
                    SaveRecord();
            } else {
                RevertRecord();
            }
        }
    }
    const int tab = m_pTabCtrl->GetCurSel() < 0 ? 0 : m_pTabCtrl->GetCurSel();
    switch (tab) {
    case kChannelView: SendRequest(ModuleTelegram::kDataBlock2, m_pRecords->Channel().m_Number.GetValue()); break;
    case kCalibrationView: SendRequest(ModuleTelegram::kDataBlock2, m_pRecords->Calibration().m_Number.GetValue()); break;
    case kIdentificationView: SendRequest(ModuleTelegram::kConfiguration, 9); break;
    default: break;
    }
    m_pGrid->SetEditMinus(tab <= kLimitsView ? TRUE : FALSE);
    m_pTabCtrl->SetCurrentTab(tab);
    m_pGrid->StartEdit(-1, -1, FALSE);
    m_nCurrentRow = 0;
    SelectView(tab);
    EnableSoftkeys(false);
    CRect client;
    GetClientRect(&client);
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

int CGagingWindow::AccessClass() const
{
    if (m_pLevels->GetCell(1).IsAdministrator())
        return 2;
    return m_pLevels->GetCell(1).IsOperator() ? 1 : 0;
}

void CGagingWindow::EnableSoftkeys(bool captions)
{
    if (captions) {
        const int current = m_pTabCtrl->GetCurSel();
        m_pTabCtrl->SetLevel(AccessClass());
        m_pTabCtrl->SetCurSel(current < 0 ? 0 : current);
    }
    m_pNumberGrid->ShowSpins(SW_SHOW, 1);
    m_pNumberGrid->EnableSpins(TRUE);
    CWnd* parent = GetParent();
    auto enable = [&](WPARAM mask) {
        if (parent != nullptr)
            parent->SendMessage(WM_ENABLEBUTTONS, mask, 0);
    };
    const int view = m_nCurrentView;
    switch (m_pLevels->m_level) {
    case 0:
        m_pGrid->EnableSpins(FALSE);
        enable(view <= kSequenceView ? 0xFC : 0xF0);
        break;
    case 1:
    case 2:
    case 3:
    case 5:
        if (view == kLimitsView) {
            m_pGrid->EnableValueSpins();
            enable(0xFF);
        } else if (view == kBasicView) {
            const bool operatorOnly = m_pLevels->m_level == 1;
            m_pGrid->EnableSpins(operatorOnly ? FALSE : TRUE);
            enable(operatorOnly ? 0xF0 : 0xFF);
        } else if (view == kIdentificationView) {
            enable(0xF0);
        } else {
            m_pGrid->EnableSpins(TRUE);
            enable(0xFF);
        }
        break;
    default: break;
    }
}

void CGagingWindow::PostHelpContext()
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    const bool atNumber = m_pArrow->GetColumn() == 0;
    const int row = m_nCurrentRow;
    DWORD code = 0x15100000;
    bool post = true;
    switch (m_nCurrentView) {
    case kChannelView:
        if (atNumber)
            code = 0x15000000;
        else if (row == 1 || row == 2)
            code = 0x15000000 + static_cast<DWORD>(row);
        else
            post = false;
        break;
    case kCalibrationView:
        if (atNumber)
            code = 0x15000011;
        else if (row == 1)
            code = 0x15000010;
        else if (row >= 2 && row <= 5)
            code = 0x15000011;
        else
            post = false;
        break;
    case kLimitsView:
        if (atNumber)
            code = 0x15000012;
        else if (row == 1)
            code = 0x15000013;
        else if (row >= 2 && row <= 5)
            code = 0x15000014;
        else
            post = false;
        break;
    case kSequenceView:
        if (atNumber)
            code = 0x15000020;
        else if (row >= 1 && row <= 3)
            code = 0x15000020 + static_cast<DWORD>(row);
        else
            post = false;
        break;
    case kBasicView:
        if (row >= 1 && row <= 6)
            code = 0x15000030 + static_cast<DWORD>(row - 1);
        break;
    default: break;
    }
    if (post)
        parent->PostMessage(WM_SETHELPCONTEXT, code, 0);
}
