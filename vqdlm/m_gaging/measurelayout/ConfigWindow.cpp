// CConfigWindow: creation, the attach and start-up requests, the module's telegrams, apply and
// restore, the soft keys and the view frame (see ConfigWindow.h).
#include "vqdlm/m_gaging/measurelayout/ConfigWindow.h"

#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"

#include <algorithm>
#include <cstring>

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet;
constexpr BYTE kLayoutSubCode = 0;
constexpr BYTE kBasicSettingsSubCode = 5;
constexpr int kDialogInset = 4;  // pixels between the client edge and the form
// Offsets in a delivered telegram (see CDeliveredTelegram): the current screen in the module
// state, the sub-code of a record and the first byte after it.
constexpr int kScreenOffset = CDeliveredTelegram::kData + 1;
constexpr int kSubCodeOffset = CDeliveredTelegram::kData;
constexpr int kRecordOffset = CDeliveredTelegram::kData + 1;
constexpr int kUnitOffset = kRecordOffset + 5;  // the display unit in the basic settings

using Cycle = PageFrame::CRequestCycle;

// The start-up: the module state (any one), the layout block of the module's screen, the basic
// settings; each request again on every tick of the request timer until it is answered.
std::vector<Cycle::Link> LayoutLoadLinks()
{
    using Window = CConfigWindow;
    constexpr int state = ModuleTelegram::kModuleState;
    constexpr int configuration = ModuleTelegram::kConfiguration;
    constexpr int sets = ModuleTelegram::kSets;
    return {
        {Window::kWaitModuleState, state, Cycle::kAny, configuration, kLayoutSubCode, Window::kWaitLayout},
        {Window::kWaitLayout, configuration, kLayoutSubCode, sets, kBasicSettingsSubCode, Window::kWaitBasicSettings},
        {Window::kWaitBasicSettings, sets, kBasicSettingsSubCode, Cycle::kNone, 0, Window::kReady}};
}

std::vector<Cycle::Repeat> LayoutLoadRepeats()
{
    using Window = CConfigWindow;
    return {{Window::kWaitModuleState, ModuleTelegram::kModuleState, Cycle::kNoSubCode, Window::kWaitModuleState},
            {Window::kWaitLayout, ModuleTelegram::kConfiguration, kLayoutSubCode, Window::kWaitLayout},
            {Window::kWaitBasicSettings, ModuleTelegram::kSets, kBasicSettingsSubCode, Window::kWaitBasicSettings}};
}

}  // namespace

BEGIN_MESSAGE_MAP(CConfigWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_MODULESTATE, OnModuleState)
ON_MESSAGE(WM_MODULESET, OnModuleSet)
ON_MESSAGE(WM_LAYOUTCHANGED, OnLayoutChanged)
END_MESSAGE_MAP()

CConfigWindow::CConfigWindow()
    : m_requestCycle(kWaitModuleState, kReady, LayoutLoadLinks(), LayoutLoadRepeats(),
                     [this](int command, int subCode) { SendRequest(command, subCode); })
{
}

CConfigWindow::~CConfigWindow()
{
    if (GetSafeHwnd() != nullptr) {
        if (m_nModuleAddress >= 0)
            Notify(GetSafeHwnd(), 0, m_nModuleAddress);
        DestroyWindow();
    }
}

// --- Creation, layout, drawing ---------------------------------------------------------------------

int CConfigWindow::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    TakeFrameColors(m_BkColor, m_ActiveColor);
    if (!m_Dialog.Create(this))
        return -1;
    CRect client;
    GetClientRect(&client);
    PlaceForm(client.Width(), client.Height());
    return 0;
}

void CConfigWindow::PlaceForm(int cx, int cy)
{
    if (m_Dialog.GetSafeHwnd() != nullptr)
        m_Dialog.MoveWindow(kDialogInset, kDialogInset, std::max(1, cx - 2 * kDialogInset),
                            std::max(1, cy - 2 * kDialogInset));
}

void CConfigWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    PlaceForm(cx, cy);
}

BOOL CConfigWindow::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_BkColor);
    return TRUE;
}

void CConfigWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    PageFrame::DrawRaisedBorder(&dc, client, m_bSelected ? m_ActiveColor : m_BkColor);
}

LRESULT CConfigWindow::OnSelectView(WPARAM wParam, LPARAM)
{
    m_bSelected = wParam != 0;
    DrawSelectionFrameNow(m_bSelected ? m_ActiveColor : m_BkColor);
    return 1;
}

LRESULT CConfigWindow::OnLanguageChanged(WPARAM, LPARAM)
{
    m_Dialog.FillLists();
    ShowCurrent();
    m_Dialog.Invalidate();
    return 1;
}

LRESULT CConfigWindow::OnDestroyPending(WPARAM, LPARAM)
{
    return 1;
}

// --- Attach and start-up ---------------------------------------------------------------------------

LRESULT CConfigWindow::OnInitWindow(WPARAM wParam, LPARAM)
{
    m_nModuleAddress = static_cast<int>(wParam & 0xFF);
    Notify(GetSafeHwnd(), kNotifyMask, m_nModuleAddress);
    m_requestCycle.SetStep(kWaitModuleState);
    SetTimer(kRequestTimer, kRequestPeriodMs, nullptr);
    m_requestCycle.SendCurrent();
    return 1;
}

void CConfigWindow::SendRequest(int command, int subCode)
{
    if (m_nModuleAddress < 0)
        return;
    const BYTE data = static_cast<BYTE>(subCode);
    SendData(command, m_nModuleAddress, subCode == Cycle::kNoSubCode ? nullptr : &data,
             subCode == Cycle::kNoSubCode ? 0 : 1);
}

void CConfigWindow::SendWrite(const BYTE* payload)
{
    if (m_nModuleAddress >= 0)
        SendData(ModuleTelegram::kConfiguration, m_nModuleAddress, payload,
                 static_cast<int>(ScreenLayout::kWritePayloadSize));
}

void CConfigWindow::OnTimer(UINT_PTR id)
{
    if (id != kRequestTimer) {
        CWnd::OnTimer(id);
        return;
    }
    if (!m_requestCycle.RepeatRequest())
        KillTimer(kRequestTimer);
}

// --- Telegrams -------------------------------------------------------------------------------------

LRESULT CConfigWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    // Only a module state with its record (a keep-alive has none).
    if (telegram.Length() <= CDeliveredTelegram::kData || telegram.FrameType() != ModuleTelegram::kModuleState)
        return 1;
    const int screen = telegram.Byte(kScreenOffset);
    if (m_requestCycle.Step() == kWaitModuleState) {
        m_requestCycle.Advance(ModuleTelegram::kModuleState, 0);
    } else if (screen != m_nLastScreen && m_nLastScreen != -1) {
        m_requestCycle.SetStep(kWaitLayout);  // the new screen's layout
        m_requestCycle.SendCurrent();
        SetTimer(kRequestTimer, kRequestPeriodMs, nullptr);
    }
    m_nLastScreen = screen;
    return 1;
}

LRESULT CConfigWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() <= kSubCodeOffset + 1)
        return 1;  // no record after the sub-code
    const BYTE command = telegram.FrameType();
    const BYTE subCode = telegram.Byte(kSubCodeOffset);
    if (command == ModuleTelegram::kConfiguration && subCode == kLayoutSubCode) {
        const UINT length =
            std::min<UINT>(static_cast<UINT>(telegram.Length() - kRecordOffset), ScreenLayout::kBlockSize);
        TakeLayout(telegram.Bytes(kRecordOffset, static_cast<int>(length)), length);
    } else if (command == ModuleTelegram::kSets && subCode == kBasicSettingsSubCode) {
        m_requestCycle.Advance(ModuleTelegram::kSets, kBasicSettingsSubCode);
        if (telegram.Length() > kUnitOffset)
            TakeBasicSettings(telegram.Byte(kUnitOffset));
    }
    return 1;
}

void CConfigWindow::TakeLayout(const BYTE* block, UINT length)
{
    if (block == nullptr)
        return;
    if (m_requestCycle.Advance(ModuleTelegram::kConfiguration, kLayoutSubCode)) {
        std::memcpy(m_Restore + 1, block, length);
        std::memcpy(m_Current + 1, block, length);
        m_bLayoutReceived = true;
    } else {
        if (std::memcmp(m_Current + 1, block, length) == 0)
            return;
        std::memcpy(m_Current + 1, block, length);
    }
    if (length == ScreenLayout::kBlockSize) {
        m_Dialog.ShowLayout(m_Current + 1, length);
        m_bLayoutShown = true;
    }
}

void CConfigWindow::TakeBasicSettings(BYTE unit)
{
    const double factor = m_Unit.Factor();
    const int decimals = m_Unit.Decimals();
    if (!m_Unit.SetDisplayUnit(unit) || (factor == m_Unit.Factor() && decimals == m_Unit.Decimals()))
        return;
    // The scale fields show the new unit at once: read back in the old one they would change the
    // module's scales at the next write.
    m_Dialog.SetScaleUnit(m_Unit);
    ShowCurrent();
}

void CConfigWindow::ShowCurrent()
{
    if (m_bLayoutShown)
        m_Dialog.ShowLayout(m_Current + 1, ScreenLayout::kBlockSize);
}

// --- Apply, restore, soft keys ---------------------------------------------------------------------

LRESULT CConfigWindow::OnLayoutChanged(WPARAM, LPARAM)
{
    BYTE edited[ScreenLayout::kWritePayloadSize];
    std::memcpy(edited, m_Current, sizeof edited);
    m_Dialog.ReadLayout(edited + 1);
    // Nothing is written before the module's layout and unit are known and shown: a form that
    // never showed the module's layout would overwrite its screen.
    if (!m_requestCycle.IsComplete() || !m_bLayoutShown)
        return 1;
    if (std::memcmp(edited + 1, m_Current + 1, ScreenLayout::kBlockSize) == 0)
        return 1;
    std::memcpy(m_Current, edited, sizeof edited);
    SendWrite(m_Current);
    return 1;
}

LRESULT CConfigWindow::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case kApply:
        OnLayoutChanged(0, 0);
        break;
    case kRestore:
        // Before a layout was read the restore copy is all zeros: sending it would wipe the
        // module's screen.
        if (m_bLayoutReceived)
            SendWrite(m_Restore);
        break;
    case kFormCommand:
        m_Dialog.Command(static_cast<int>(lParam));
        break;
    default:
        break;
    }
    return 1;
}
