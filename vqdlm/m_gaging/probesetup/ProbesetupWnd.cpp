// CProbesetupWnd: creation, layout, painting, attach, telegrams, menus, offline, soft keys and
// sensor commands (see ProbesetupWnd.h).
#include "vqdlm/m_gaging/probesetup/ProbesetupWnd.h"

#include "platform/core/Sync.h"
#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/probesetup/internal/Colours.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleSet;
constexpr UINT kChildId = 100;
constexpr UINT kPacingMs = 10;  // wait before each telegram with a payload
constexpr uint32_t kExpertLevel = 0x02000000u;
// Dark line colour of the page's raised border.
constexpr COLORREF kShadow = RGB(0x71, 0x6F, 0x64);

// Sensor commands (wParam of WM_SENSORCOMMAND) and module actions (WM_MODULEACTION).
enum SensorCommand {
    kConnect = 1,
    kAction = 2,
    kRetractJaw = 3,
    kSinkJaw = 4,
    kReset = 5,
    kEnterEdit = 6,
    kLeaveEdit = 7
};
// Fixed action numbers for the two jaw commands; kAction takes its number from the dialog instead.
constexpr int kRetractJawAction = 20;
constexpr int kSinkJawAction = 21;
enum ModuleAction { kStepKey = 2, kStepKeyReleased = 3, kArrowKey = 32, kNextChannel = 48, kRefresh = 64 };
enum StepArgument { kIncrement = 1, kDecrement = 2, kArrowUp = 33, kArrowDown = 34 };

}  // namespace

// The three module messages share one handler, since each delivers a telegram that the protocol
// code sorts out itself.
BEGIN_MESSAGE_MAP(CProbesetupWnd, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_MODULESTATE, OnModuleData)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleData)
ON_MESSAGE(WM_MODULEOFFLINE, OnModuleOffline)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_SENSORCOMMAND, OnSensorConfiguration)
END_MESSAGE_MAP()

CProbesetupWnd::CProbesetupWnd() : m_Dialog(this)
{
    // With the page set, a tile's click reaches SelectChannel directly, without the lookup through
    // its parent.
    for (CMeasurementChannelWnd& tile : m_Tiles)
        tile.SetPage(this);
}

CProbesetupWnd::~CProbesetupWnd()
{
    if (GetSafeHwnd() != nullptr) {
        // A mask of 0 ends the notifications for this window before it goes. A negative address
        // means that no module was attached.
        if (m_nModuleAddress >= 0)
            Notify(GetSafeHwnd(), 0, m_nModuleAddress);
        if (m_Progress.GetSafeHwnd() != nullptr)
            m_Progress.DestroyWindow();
        if (m_Dialog.GetSafeHwnd() != nullptr)
            m_Dialog.DestroyWindow();
        DestroyWindow();
    }
}

CLogComponent* CProbesetupWnd::Log() const
{
    return PageFrame::CPageLibrary::LibraryLog();
}

// --- Creation, layout, drawing ---------------------------------------------------------------------

int CProbesetupWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The frame colours come first because the children below are given m_NormalColor.
    TakeFrameColors(m_NormalColor, m_ActiveColor);
    const DWORD childStyle = WS_CHILD | WS_VISIBLE | WS_DLGFRAME;
    for (CMeasurementChannelWnd& tile : m_Tiles) {
        // Must precede Create: the tile passes its background to its text lines while it is being
        // created, and a later SetBkColor does not reach them.
        tile.SetBkColor(m_NormalColor);
        tile.SetSelected(false);
        tile.Create(nullptr, "", childStyle, CRect(0, 0, 100, 100), this, kChildId);
    }
    m_Preview.Create(nullptr, "", childStyle, CRect(0, 0, 150, 150), this, kChildId);
    m_LifeList.Create(nullptr, "", childStyle, CRect(0, 0, 150, 150), this, kChildId);
    m_LifeList.SetBkColor(m_NormalColor);
    m_Dialog.Create(CEditChannelDialog::IDD, this);
    if (m_Dialog.GetBackgroundColor() != m_NormalColor)
        m_Dialog.SetBackgroundColor(m_NormalColor);
    // Created without WS_VISIBLE, so the bar stays hidden until a sensor command shows it. All the
    // sizes given here are provisional; OnSize sets the real ones.
    m_Progress.Create(WS_CHILD, CRect(0, 0, 150, 150), this, kChildId);
    m_Progress.SetRange32(0, kProgressRange);
    m_Progress.SetPos(0);
    return 0;
}

void CProbesetupWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The progress bar is created last, so its handle shows that the other children were created
    // before it; earlier size messages are skipped.
    if (m_Progress.GetSafeHwnd() == nullptr)
        return;
    const int w = cx - 8;
    const int h = cy - 8;
    // Tiles form two rows of four, each a quarter of the area inside a 4 pixel margin. For 600 x
    // 300, w is 592 and h is 292, so a tile is 148 x 73 and channel 5 lies at x 152, y 77.
    const int a = static_cast<int>(w * 0.25 + 0.5);
    const int b = static_cast<int>(h * 0.25 + 0.5);
    for (int i = 0; i < NUMBER_CHANNELS; ++i)
        m_Tiles[i].MoveWindow(4 + (i % 4) * a, i < 4 ? 4 : b + 4, a, b);
    // The lower half holds the panels and below them the progress bar. For 600 x 300, y is 150, l
    // is 142 and p is 135, so the panels end at 285 and the bar runs from 286, 7 high.
    const int y = h / 2 + 4;
    const int l = h - h / 2 - 4;
    const int p = l - l / 20;
    // The preview takes two thirds of the right half and the life list the rest: of 296 pixels,
    // 197 and 99. Taking the list's width as the remainder keeps rounding from opening a gap.
    const int preview = (2 * (w / 2)) / 3;
    m_Dialog.MoveWindow(4, y, w / 2, p);
    m_Preview.MoveWindow(w / 2 + 4, y, preview, p);
    m_LifeList.MoveWindow(w / 2 + 4 + preview, y, w - w / 2 - preview, p);
    m_Progress.MoveWindow(4, h - l / 21, w, l / 20);
}

BOOL CProbesetupWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;  // OnPaint fills the whole client area
}

void CProbesetupWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_NormalColor);
    {
        // Both pens live only in this block, so the old pen is selected back before they are
        // destroyed.
        CPen white(PS_SOLID, 1, kWhite);
        CPen* old = dc.SelectObject(&white);
        dc.MoveTo(client.right - 4, 3);
        dc.LineTo(3, 3);
        dc.LineTo(3, client.bottom - 4);
        CPen shadow(PS_SOLID, 1, kShadow);
        dc.SelectObject(&shadow);
        dc.MoveTo(client.right - 4, 4);
        dc.LineTo(client.right - 4, client.bottom - 4);
        dc.LineTo(2, client.bottom - 4);
        dc.SelectObject(old);
    }
    PageFrame::DrawSelectionFrame(&dc, client, m_bActive ? m_ActiveColor : m_NormalColor);
    // The child panels are hidden while offline, which leaves the middle of the page free for this
    // text.
    if (m_bOffline) {
        CFont font;
        Base::CreateBoldGuiFont(&font);
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(client.right / 2 - 100, client.bottom / 2 - 10, GetText("MODULE_IS_OFFLINE"));
        dc.SelectObject(old);
    }
}

LRESULT CProbesetupWnd::OnSelectView(WPARAM wParam, LPARAM)
{
    // The frame is drawn at once, without waiting for a repaint; the stored flag lets OnPaint
    // repeat the same colour later.
    DrawSelectionFrameNow(wParam != 0 ? m_ActiveColor : m_NormalColor);
    m_bActive = static_cast<int>(wParam);
    return 1;
}

LRESULT CProbesetupWnd::OnLanguageChanged(WPARAM, LPARAM)
{
    m_Dialog.SetTexts();
    // The offline text is looked up while painting, so a repaint is enough to change its language.
    // The tiles keep their identification as finished text and have to rebuild it.
    Invalidate();
    for (CMeasurementChannelWnd& tile : m_Tiles)
        tile.ShowIdentification();
    return 1;
}

LRESULT CProbesetupWnd::OnDestroyPending(WPARAM, LPARAM)
{
    return 1;
}

// --- Attach, telegrams, menus ----------------------------------------------------------------------

LRESULT CProbesetupWnd::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    m_AccessLevel = static_cast<uint32_t>(lParam);
    // Only the low byte of wParam is the module address: 0x0105 gives 5. lParam carries the access
    // level that ChangeMenu compares with kExpertLevel.
    m_nModuleAddress = static_cast<int>(wParam & 0xFF);
    AttachToAEModule(m_nModuleAddress);
    // The window registers for notifications before it asks for the module state, so that the
    // answer can reach it. That answer starts the refresh chain.
    Notify(GetSafeHwnd(), kNotifyMask, m_nModuleAddress);
    m_Dialog.SetReadOnly(false);
    SendWaitingMenu();
    SendModuleState();
    return 1;
}

LRESULT CProbesetupWnd::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    // The protocol code expects the telegram from its frame type on, so the bytes before that
    // offset are cut off. A telegram that has nothing from there on is logged and dropped.
    const CDeliveredTelegram telegram(wParam, lParam);
    if (telegram.Length() > CDeliveredTelegram::kFrameType) {
        const int length = telegram.Length() - CDeliveredTelegram::kFrameType;
        PutReceivedModuleData(telegram.Bytes(CDeliveredTelegram::kFrameType, length), static_cast<UINT>(length));
    } else if (CLogComponent* log = Log()) {
        log->LogAssert(LOGLEVEL_ERROR, "lParam > 3", "invalid data");
    }
    return 1;
}

// Sends a finished protocol telegram. Only its first byte, the command, is taken from the header;
// the receiver is passed as the module address and the rest of the header is dropped. Returns 0
// when there is no data or no module, otherwise 1, which says nothing about delivery.
int CProbesetupWnd::SendDataToModule(const BYTE* data, UINT length)
{
    if (data == nullptr || length == 0 || m_nModuleAddress < 0)
        return 0;
    constexpr UINT header = ModuleTelegram::kHeaderLength;  // command, sender, receiver
    // A telegram no longer than its header has no payload and goes out without the pause. The
    // others block the calling thread for kPacingMs first.
    if (length <= header) {
        SendData(data[0], m_nModuleAddress, nullptr, 0);
    } else {
        ::Sleep(kPacingMs);
        SendData(data[0], m_nModuleAddress, data + header, static_cast<int>(length - header));
    }
    return 1;
}

void CProbesetupWnd::SendMenu(int menu, int keys)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return;
    // The menu goes first and its keys second, both by SendMessage, so the parent has handled them
    // when this returns.
    parent->SendMessage(WM_SETGAGINGMENU, static_cast<WPARAM>(menu), 0);
    parent->SendMessage(WM_ENABLEBUTTONS, static_cast<WPARAM>(keys), 0);
}

void CProbesetupWnd::SendWaitingMenu()
{
    // Automatic and normal operation share the normal menu; only edit mode has its own. m_Menu is
    // not changed, so ChangeMenu(m_Menu) can later restore the full keys.
    SendMenu(m_Menu == Edit ? kMenuEdit : kMenuNormal, kKeysWaiting);
}

void CProbesetupWnd::ChangeMenu(int mode)
{
    switch (mode) {
    case kNormal: {
        int keys = kKeysAll;
        // The access level is tested before the sensor type: below kExpertLevel the operator keys
        // apply even to an analog channel. At that level or above, an analog channel gets the
        // analog keys and any other channel all keys.
        if (m_AccessLevel < kExpertLevel)
            keys = kKeysOperator;
        else if (m_bAnalog)
            keys = kKeysAnalog;
        SendMenu(kMenuNormal, keys);
        m_Menu = kNormal;
        break;
    }
    case kAutomatic:
        SendMenu(kMenuNormal, kKeysOperator);
        m_Menu = kAutomatic;
        break;
    // Shows the waiting menu and leaves m_Menu as it was, unlike the other modes.
    case kInitial:
        SendWaitingMenu();
        break;
    case Edit:
        SendMenu(kMenuEdit, kKeysAll);
        m_Menu = Edit;
        break;
    default:
        break;
    }
}

// --- Offline ---------------------------------------------------------------------------------------

void CProbesetupWnd::ShowPanels(int command)
{
    for (CMeasurementChannelWnd& tile : m_Tiles)
        tile.ShowWindow(command);
    m_LifeList.ShowWindow(command);
    m_Dialog.ShowWindow(command);
    m_Preview.ShowWindow(command);
}

void CProbesetupWnd::SetOffline(int offline)
{
    if (offline) {
        // A repeated offline message changes nothing. The online branch has no such test and asks
        // for the state each time.
        if (m_bOffline)
            return;
        m_bOffline = 1;
        ShowPanels(SW_HIDE);
        m_Progress.ShowWindow(SW_HIDE);
        SendWaitingMenu();
    } else {
        // Cleared before the state request, so OnModuleState takes the answer as a normal one and
        // runs the chain, not its own return from offline.
        m_bOffline = 0;
        ShowPanels(SW_SHOW);
        SendModuleState();
    }
    Invalidate();
}

LRESULT CProbesetupWnd::OnModuleOffline(WPARAM wParam, LPARAM)
{
    // The message reports the opposite of the flag: a wParam of 0 means offline.
    SetOffline(wParam == 0 ? 1 : 0);
    return 1;
}

// --- Soft keys and sensor commands -----------------------------------------------------------------

LRESULT CProbesetupWnd::OnModuleAction(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case kStepKey:
        // The same argument comes with the press and with the release of a step key: the press
        // starts the step and the release stops it.
        if (lParam == kIncrement)
            m_Dialog.StepUp();
        else if (lParam == kDecrement)
            m_Dialog.StepDown();
        break;
    case kStepKeyReleased:
        if (lParam == kIncrement || lParam == kDecrement)
            m_Dialog.StopStep();
        break;
    case kArrowKey:
        if (lParam == kArrowUp)
            m_Dialog.Up();
        else if (lParam == kArrowDown)
            m_Dialog.Down();
        break;
    case kNextChannel:
        // The modulo leads from the last channel back to channel 0, so the index stays in the
        // range SelectChannel accepts.
        SelectChannel((m_nCurrentChannel + 1) % NUMBER_CHANNELS);
        break;
    case kRefresh:
        SendWaitingMenu();
        // A requested state is not filtered as unchanged, so this refreshes the whole page even if
        // the module is in the same state as before.
        SendModuleState();
        break;
    default:
        break;
    }
    return 1;
}

LRESULT CProbesetupWnd::OnSensorConfiguration(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case kConnect:
        Connect();
        break;
    case kAction:
        StartSensorAction(m_Dialog.GetAktion());
        break;
    case kRetractJaw:
        StartSensorAction(kRetractJawAction);
        break;
    case kSinkJaw:
        StartSensorAction(kSinkJawAction);
        break;
    case kReset:
        Reset();
        break;
    case kEnterEdit:
        m_Dialog.SetEditable(false);
        // Only the mode is stored here and no menu is sent. From now on SendWaitingMenu and
        // ChangeMenu(m_Menu) choose the edit menu.
        m_Menu = Edit;
        break;
    case kLeaveEdit:
        LeaveEdit();
        break;
    default:
        break;
    }
    return 1;
}

void CProbesetupWnd::Connect()
{
    if (m_Menu != Edit) {
        if (CLogComponent* log = Log())
            log->LogAssert(LOGLEVEL_ERROR, "m_Menu == Edit", " impossible");
    }
    Merlin::CDigitalSensorConnectSearch record;
    record.SetMesskanalnummer(static_cast<BYTE>(m_nCurrentChannel));
    // The identification comes from the dialog, because the tile's configuration still holds the
    // one from before the connect.
    record.SetIdentifikation(m_Dialog.GetIdentifikation());
    record.SetAktion(Merlin::CDigitalSensorConnectSearch::eConnect);
    SendMenu(kMenuRunning, kKeysRunning);
    m_Dialog.SetReadOnly(false);
    if (SendDigitalSensorConnectSearch(record))
        m_LastConnect = record;
    m_Progress.SetPos(0);
    m_Progress.ShowWindow(SW_SHOW);
}

void CProbesetupWnd::StartSensorAction(int number)
{
    // Unlike Connect, an action may also be started outside edit mode.
    if (m_Menu == Edit)
        m_Dialog.SetReadOnly(false);
    SendMenu(kMenuRunning, kKeysRunning);
    Merlin::CDigitalSensorAction record;
    record.SetMesskanalnummer(static_cast<BYTE>(m_nCurrentChannel));
    record.SetAktion(Merlin::CDigitalSensorAction::eStart);
    // An action addresses the sensor already configured for the channel, so its identification
    // comes from the tile and not from the dialog.
    record.SetIdentifikation(m_Tiles[m_nCurrentChannel].GetConfiguration().GetIdentifikation());
    record.SetAktionsnummer(static_cast<BYTE>(number));
    if (SendDigitalSensorAction(record))
        m_LastAction = record;
    m_Progress.SetPos(0);
    m_Progress.ShowWindow(SW_SHOW);
}

// Cancels the running sensor command by sending its last record again with the action changed to
// reset, so channel and identification match the command being stopped. GetState tells which of
// the two commands is under way.
void CProbesetupWnd::Reset()
{
    BOOL started = FALSE;
    if (GetState() == eDigitalSensorAction) {
        m_LastAction.SetAktion(Merlin::CDigitalSensorAction::eReset);
        started = SendDigitalSensorAction(m_LastAction);
    } else if (GetState() == eDigitalSensorConnectSearch) {
        m_LastConnect.SetAktion(Merlin::CDigitalSensorConnectSearch::eReset);
        started = SendDigitalSensorConnectSearch(m_LastConnect);
    }
    // With nothing to cancel, or if the reset could not be sent, the menu of the current mode
    // returns at once. Otherwise the running menu stays with waiting keys until the module
    // answers.
    if (!started)
        ChangeMenu(m_Menu);
    else
        SendMenu(kMenuRunning, kKeysWaiting);
}

void CProbesetupWnd::LeaveEdit()
{
    m_Dialog.SetReadOnly(false);
    // The module's last known state decides where edit mode leads: automatic operation returns to
    // the operator keys, anything else to the normal menu, where ChangeMenu picks the keys by
    // access level and sensor type.
    if (m_nLastModuleState == Merlin::CModuleState::eAutomatikbetrieb) {
        SendMenu(kMenuNormal, kKeysOperator);
        m_Menu = kAutomatic;
    } else {
        ChangeMenu(kNormal);
    }
}
