// The guide page window: creation, initialisation, telegram delivery, the communication
// callbacks, layout, painting and online help. Run control is in PreBalancingRunControl.cpp.
#include "vqdlm/m_zaz/trimguide/PreBalancingMainWnd.h"

#include "platform/core/Profile.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqdlm/m_zaz/trimguide/communication/PlaneHandler.h"
#include "vqdlm/m_zaz/trimguide/communication/WrenMapper.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <cstdio>
#include <filesystem>

namespace Trimguide {

namespace {

// Follows a module through a chain of queries in which a successful answer triggers the next one:
// identification, active set, module state, speed, then unbalance vectors. OnCreate builds the NC
// link, the tabs and the help pane, and OnInitWindow chooses the communication object and sends
// the first query. The machine name and the current set are filled once along the chain and
// together form the key under which the database is opened. Later answers are compared with that
// first set and feed the run, if there is one. Painting goes through an off-screen bitmap.
constexpr DWORD kTelegramMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                                Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;
// Marks a byte without a value: no second module address, no set taken yet, or a missing part of
// the machine key.
constexpr BYTE kNotGiven = 255;
constexpr const char* kOpcOwner = "CPreBalancingMainWnd";

// Both reasons carry values, but the callbacks send the next query of the chain on eSuccess alone;
// an indication just updates the page.
bool HasValues(int reason)
{
    return reason == IFFromCommunication::eSuccess || reason == IFFromCommunication::eIndication;
}

// Set number, mode, plane bytes and swap flag; the name is not compared.
bool SameSet(const CSetInfo& a, const CSetInfo& b)
{
    return a.m_SetNumber == b.m_SetNumber && a.m_Mode == b.m_Mode && a.m_RPMInputPlane1 == b.m_RPMInputPlane1 &&
           a.m_RPMFactorPlane1 == b.m_RPMFactorPlane1 && a.m_RPMInputPlane2 == b.m_RPMInputPlane2 &&
           a.m_RPMFactorPlane2 == b.m_RPMFactorPlane2 && a.m_SensorAdaptionPlane1 == b.m_SensorAdaptionPlane1 &&
           a.m_SensorAdaptionPlane2 == b.m_SensorAdaptionPlane2 && a.m_Swap == b.m_Swap;
}

// The format must hold exactly two "%s"; a result longer than 1023 characters is cut.
std::string Format(const char* format, const char* a, const char* b)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPreBalancingMainWnd, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_MODULE_TELEGRAM_MESSAGES(OnModuleTelegram)
ON_MESSAGE(WM_MODULEACTION, OnModuleAction)
ON_MESSAGE(WM_SETPREBALANCINGSTATE, SetPrebalancingState)
ON_MESSAGE(WM_DESTROYPENDING, OnDestroyPending)
ON_MESSAGE(WM_DBINITDONE, OnDBInitDone)
END_MESSAGE_MAP()

CPreBalancingMainWnd::CPreBalancingMainWnd()
{
    // The help folder followed by a backslash; "%s" for the language prefix and the topic stay.
    const std::string folder = std::string(GetHelpDirectory().GetString()) + "\\";
    char format[1024];
    // The doubled percent signs survive this pass as "%s". The folder "C:\Help\" gives
    // "mk:@MSITStore:C:\Help\%s_Falcon.chm::/%s.htm", which OnTimer fills in later.
    std::snprintf(format, sizeof format, "mk:@MSITStore:%s%%s_Falcon.chm::/%%s.htm", folder.c_str());
    m_HelpFormat = format;
}

CPreBalancingMainWnd::~CPreBalancingMainWnd()
{
    // The run goes first because it calls back into this window, then the communication object,
    // which also holds a pointer to it. The coupling must go before the connection its items were
    // created on is released.
    TerminatePrebalancingSequence();
    m_pCommunicationIF.reset();
    m_pNCCoupling.reset();
    if (m_pOPCConnection != nullptr)
        m_pOPCConnection->Release(kOpcOwner);
}

COLORREF CPreBalancingMainWnd::BackgroundColour()
{
    HDC screen = ::GetDC(nullptr);
    const int bits = ::GetDeviceCaps(screen, BITSPIXEL);
    ::ReleaseDC(nullptr, screen);
    return bits > 8 ? RGB(236, 233, 216) : ::GetSysColor(COLOR_BTNFACE);
}

// ---- creation and initialisation ---------------------------------------------------------------

int CPreBalancingMainWnd::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    CreateNCItems();
    m_tabCtrl.SetOwner(this);
    if (!m_tabCtrl.Create(WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_BOTTOM, CRect(0, 0, 200, 200), this, kTabsId))
        PB_CHECK_FALSE("TabCtrl not created");
    // The tree reports its topics to this window, where they end in SetHelpTopic.
    m_tabCtrl.GetConfigDlg().GetTree().SetDynamicHelpIF(this);
    CreateBrowser();
    return 0;
}

// The database reference lasts for this function; the connection's reference is kept in
// m_pOPCConnection when the coupling is made and given back here otherwise. Without a coupling
// m_pNCCoupling stays null.
void CPreBalancingMainWnd::CreateNCItems()
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef(kOpcOwner);
    COPCConnection* connection = &COPCConnection::CreateInstance();
    connection->AddRef(kOpcOwner);
    bool connect = false;
    // An existing connection is used as it is. Otherwise one non-empty link item among the five
    // names is enough reason to connect; with none of them configured, no attempt is made.
    if (!connection->IsConnected())
        connect = !opc.GetOpcLinkItem("trimpageInterfaceFromNC").IsEmpty() ||
                  !opc.GetOpcLinkItem("trimpageInterfaceToNC").IsEmpty();
    // The columns as the connection table spells them (its column names, like SQL's, are one
    // name whatever their case).
    for (const char* link : {"trimpageInterfaceFromNcTargetUnbalance", "trimpageInterfaceToNCWarnings",
                             "trimpageInterfaceFromNcRotationDirection"}) {
        if (connect)
            break;
        connect = !opc.GetOpcLinkItem(link).IsEmpty();
    }
    if (connect)
        connection->Connect(opc.GetSelectedOpcServer().GetString(), 0);
    // A server lost for now is tried again by the connection: the items made meanwhile join it
    // when it answers.
    if (connection->IsConnectedOrReconnecting()) {
        m_pOPCConnection = connection;
        m_pNCCoupling = std::make_unique<CNCCoupling>(*this);
        m_pNCCoupling->CreateItems(connection);
    } else {
        // Balances the AddRef above, since the destructor releases the connection only when
        // m_pOPCConnection was set.
        connection->Release(kOpcOwner);
    }
    opc.Release(kOpcOwner);
}

void CPreBalancingMainWnd::CreateBrowser()
{
    // A failure is only logged: the page works without the pane, and OnSize and OnTimer test its
    // window handle before using it.
    if (!m_Browser.Create("", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, CRect(0, 0, 200, 200), this, kBrowserId))
        PB_LOG(PB_LEVEL_ERROR, "the help pane was not created");
}

LRESULT CPreBalancingMainWnd::OnInitWindow(WPARAM wParam, LPARAM lParam)
{
    // A filled name means the module has already identified itself, so a repeated call just
    // rereads the speed settings. A repeat before that answer runs through the set-up again but
    // keeps the existing communication object.
    if (!m_MachineName.empty()) {
        ReadSpeedSettings();
        return 1;
    }
    m_ModuleAddress = static_cast<int>(wParam);
    m_WeightPositionStore.Load();
    // The bits of lParam: 0-3 the balancing mode, 8-15 the slave address, 16-23 the module type,
    // 24-31 the access level. 0x05120302 gives mode 2, slave 3, type 18 and access 5.
    const auto bits = static_cast<DWORD>(lParam);
    const int mode = static_cast<int>(bits & 0xF);
    const auto slave = static_cast<BYTE>((bits >> 8) & 0xFF);
    const auto moduleType = static_cast<int>((bits >> 16) & 0xFF);
    const auto access = static_cast<int>((bits >> 24) & 0xFF);
    const auto master = static_cast<BYTE>(m_ModuleAddress);
    if (m_pCommunicationIF) {
        PB_LOG(PB_LEVEL_INFO, "using existing mapper.");
    } else {
        // Telegrams are subscribed to before the identification query goes out below, so that its
        // answer is delivered here.
        Notify(m_hWnd, kTelegramMask, m_ModuleAddress);
        const CModuleTypeFacts& facts = GetModuleTypeFacts(moduleType);
        if (facts.planeBalancer) {
            // A slave address of 0 means a single module; the handler then gets kNotGiven as its
            // second address. With a slave, telegrams of both addresses are subscribed to.
            if (slave != 0) {
                PB_CHECK(mode == eModeTwoPlane, "Slave address with incorrect balancing mode!");
                Notify(m_hWnd, kTelegramMask, slave);
                m_pCommunicationIF = std::make_unique<CPlaneHandler>(this, master, slave);
            } else {
                m_pCommunicationIF = std::make_unique<CPlaneHandler>(this, master, kNotGiven);
            }
        } else {
            if (!facts.speaksWren)
                PB_CHECK_FALSE("Unknown module! Trying to use Wren mapper...");
            m_pCommunicationIF = std::make_unique<CWrenMapper>(this, master);
        }
    }
    m_tabCtrl.ShowWindow(SW_SHOW);
    // SetCurSel sends no selection notification, so UpdateTabSelection has to be called
    // explicitly.
    m_tabCtrl.SetCurSel(0);
    m_tabCtrl.UpdateTabSelection();
    m_tabCtrl.GetConfigDlg().SetServiceView(access == 5 ? 1 : 0);
    // The mode must be set before the answers arrive: the callbacks use it to choose the plane
    // whose values count.
    m_BalancingMode = mode;
    m_tabCtrl.SetBalancingMode(mode);
    PB_CHECK(m_pCommunicationIF->QueryModuleIdentification() != 0, "QueryModuleIdentification() failed!");
    ReadSpeedSettings();
    return 1;
}

void CPreBalancingMainWnd::ReadSpeedSettings()
{
    const std::string ini = (std::filesystem::path(GetConfigDirectory().GetString()) / "speedctrl.ini").string();
    // These defaults apply when the file does not exist and, key by key, when an entry is absent;
    // an RPM of -1 then stands for no entry.
    int rpm = -1;
    int increment = 10;
    int incrementBelow = 30;
    if (std::filesystem::exists(ini)) {
        rpm = static_cast<int>(::GetPrivateProfileInt("Configuration", "RPM", -1, ini.c_str()));
        increment = static_cast<int>(::GetPrivateProfileInt("Configuration", "INCREMENT", 10, ini.c_str()));
        incrementBelow = static_cast<int>(::GetPrivateProfileInt("Configuration", "INCREMENT_BELOW", 30, ini.c_str()));
    }
    // Loaded again before the three fields are overwritten, so that Save writes the other stored
    // contents back as they were.
    m_WeightPositionStore.Load();
    m_WeightPositionStore.m_RPM = rpm;
    m_WeightPositionStore.m_Increment = increment;
    m_WeightPositionStore.m_IncrementBelow = incrementBelow;
    m_WeightPositionStore.Save();
}

// ---- telegrams and the communication callbacks ----------------------------------------------

LRESULT CPreBalancingMainWnd::OnModuleTelegram(WPARAM wParam, LPARAM lParam)
{
    if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam))
        if (telegram->Command() != ModuleTelegram::kKeepAlive && m_pCommunicationIF)
            m_pCommunicationIF->PutReceivedData(telegram->Data(), static_cast<UINT>(telegram->Length()));
    // The slot is freed after the data has been handed on, and also for keep-alives and deliveries
    // that give no telegram; otherwise it would stay occupied.
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 1;
}

int CPreBalancingMainWnd::SendDataToBus(const BYTE* data, UINT length)
{
    SendRawData(data, static_cast<int>(length));
    return 1;
}

void CPreBalancingMainWnd::OnQueryModuleIdentification(int reason, const CString* articleNumber,
                                                       const DWORD* serialNumber)
{
    if (!HasValues(reason) || articleNumber == nullptr || serialNumber == nullptr)
        return;
    // Taken once. MakeMachineKey later wraps the key around this name, and a repeated
    // identification must not undo that. Article "AB12" with serial number 345 gives "AB12-345".
    if (m_MachineName.empty()) {
        char serial[32];
        std::snprintf(serial, sizeof serial, "-%d", static_cast<int>(*serialNumber));
        m_MachineName = std::string(articleNumber->GetString()) + serial;
    }
    // Once a set has been taken, a further identification does not ask for it again.
    if (reason == eSuccess && m_CurrentSet.m_SetNumber == kNotGiven && m_pCommunicationIF)
        PB_CHECK(m_pCommunicationIF->QueryActiveSet() != 0, "QueryActiveSet failed!");
}

void CPreBalancingMainWnd::OnSetRequest(int reason, const CSetInfo* set)
{
    if (HasValues(reason) && set != nullptr) {
        if (!SameSet(*set, m_CurrentSet)) {
            // Without an active run, one is created if the configuration allows it, so that the
            // abort has a run to act on. If none can be created, as before the database is open,
            // the change passes without an abort.
            if (!m_pPrebalancingSequence && HasStartableConfiguration())
                StartPrebalancingSequence();
            if (m_pPrebalancingSequence) {
                PB_LOG(PB_LEVEL_ERROR, "Set has been changed! calling AbortBalancing()...");
                m_pPrebalancingSequence->AbortBalancing(1);
            }
        }
        // The first set that arrives after the name is known is kept for the life of the window.
        // Later sets do not replace it, so a module that stays on another set counts as changed at
        // each answer.
        if (m_CurrentSet.m_SetNumber == kNotGiven && !m_MachineName.empty()) {
            m_CurrentSet = *set;
            PB_CHECK(!m_MachineName.empty(), "Machine name is still empty!");
            m_tabCtrl.GetConfigDlg().SetSetNumber(m_CurrentSet.m_SetNumber);
            BYTE rpmInput = kNotGiven;
            BYTE adaption = kNotGiven;
            BYTE third = kNotGiven;
            // The order matters: the key is built from the set just stored, and InitDatabase opens
            // the database under the name this call has rebuilt. WM_DBINITDONE is posted, so it is
            // handled after this callback has returned.
            MakeMachineKey(rpmInput, adaption, third);
            InitDatabase(rpmInput, adaption, third);
            PostMessage(WM_DBINITDONE, 0, 0);
        }
    }
    // Tests the set held by the page, not the one delivered, and does so on each answer, including
    // one without values.
    if (m_CurrentSet.m_RPMFactorPlane1 != 1 || m_CurrentSet.m_RPMFactorPlane2 != 1)
        PostMessage(WM_MODULEACTION, 102, 0);
    if (reason == eSuccess && set != nullptr && m_pCommunicationIF)
        PB_CHECK(m_pCommunicationIF->QueryModuleState() != 0, "QueryModuleState failed!");
}

// Turns m_MachineName from the bare module name into the database key and returns the three bytes
// used in it. It changes the name in place, so a second call would wrap the key once more.
void CPreBalancingMainWnd::MakeMachineKey(BYTE& rpmInput, BYTE& adaption, BYTE& third)
{
    const CSetInfo& set = m_CurrentSet;
    switch (m_BalancingMode) {
    case eModePlane1:
        rpmInput = set.m_RPMInputPlane1;
        adaption = set.m_SensorAdaptionPlane1;
        third = kNotGiven;
        break;
    case eModePlane2:
        rpmInput = set.m_RPMInputPlane2;
        adaption = set.m_SensorAdaptionPlane2;
        third = kNotGiven;
        break;
    case eModeTwoPlane:
        // With two planes the speed input is that of plane 1, and the third part carries the
        // adaption of plane 2; in the single-plane modes the third part stays 255.
        rpmInput = set.m_RPMInputPlane1;
        adaption = set.m_SensorAdaptionPlane1;
        third = set.m_SensorAdaptionPlane2;
        break;
    default:
        PB_CHECK_FALSE("impossible");
        rpmInput = adaption = third = kNotGiven;
        break;
    }
    const bool known = m_BalancingMode >= eModePlane1 && m_BalancingMode <= eModeTwoPlane;
    // One missing part discards all three, so the key then begins with "255#255#255". The test on
    // the mode avoids a second report for a mode the switch has already rejected.
    if (known &&
        (rpmInput == kNotGiven || adaption == kNotGiven || (m_BalancingMode == eModeTwoPlane && third == kNotGiven))) {
        PB_CHECK_FALSE("current set configuration does not fit with balancing mode!");
        rpmInput = adaption = third = kNotGiven;
    }
    char tail[32];
    std::snprintf(tail, sizeof tail, "-%d", set.m_SetNumber);
    char head[64];
    // Input 1, adaptions 3 and 4, mode 2, set 7 and name "AB12-345" give "1#3#4-2-AB12-345-7", or
    // "1#3#4-2s-AB12-345-7" when the planes are swapped.
    std::snprintf(head, sizeof head, "%d#%d#%d-%d%s", rpmInput, adaption, third, m_BalancingMode,
                  set.m_Swap != 0 ? "s-" : "-");
    m_MachineName = head + m_MachineName + tail;
}

void CPreBalancingMainWnd::InitDatabase(BYTE rpmInput, BYTE adaption, BYTE third)
{
    // A database that is already open stays in place; a second call changes nothing.
    if (m_tabCtrl.GetDatabase() != nullptr) {
        PB_CHECK_FALSE("InitDatabase called more than once!");
        return;
    }
    // Mind the order: the tabs take the two adaption bytes first and the speed input last.
    m_tabCtrl.InitDatabase(m_MachineName, adaption, third, static_cast<PreBalDB::CTypeBase::AffectedPlane>(rpmInput));
}

void CPreBalancingMainWnd::OnModuleState(int reason, const int* /*uiLocked*/, const int* outOfLockPlane1,
                                         const int* invalidRPMPlane1, const int* outOfLockPlane2,
                                         const int* invalidRPMPlane2, const int* stateChanged)
{
    if (!HasValues(reason))
        return;
    // A reported change aborts the run and leaves the stored lock and speed flags as they were; a
    // null pointer counts as no change.
    if (stateChanged != nullptr && *stateChanged != 0) {
        if (!m_pPrebalancingSequence && HasStartableConfiguration())
            StartPrebalancingSequence();
        if (m_pPrebalancingSequence) {
            PB_LOG(PB_LEVEL_ERROR, "Module state has been changed! calling AbortBalancing()...");
            m_pPrebalancingSequence->AbortBalancing(11);
        } else {
            PB_CHECK_FALSE("impossible");
        }
    } else {
        // A plane counts as reported only when both of its flags were delivered.
        const bool plane1 = outOfLockPlane1 != nullptr && invalidRPMPlane1 != nullptr;
        const bool plane2 = outOfLockPlane2 != nullptr && invalidRPMPlane2 != nullptr;
        bool taken = true;
        if (m_BalancingMode == eModePlane1 && plane1) {
            m_OutOfLock = *outOfLockPlane1;
            m_InvalidRPM = *invalidRPMPlane1;
        } else if (m_BalancingMode == eModePlane2 && plane2) {
            m_OutOfLock = *outOfLockPlane2;
            m_InvalidRPM = *invalidRPMPlane2;
        } else if (m_BalancingMode == eModeTwoPlane && plane1 && plane2) {
            // Two planes are judged together: one plane out of lock or with an invalid speed is
            // enough. Flags 0 and 1 give 1.
            m_OutOfLock = (*outOfLockPlane1 != 0 || *outOfLockPlane2 != 0) ? 1 : 0;
            m_InvalidRPM = (*invalidRPMPlane1 != 0 || *invalidRPMPlane2 != 0) ? 1 : 0;
        } else {
            PB_CHECK_FALSE("impossible");
            taken = false;
        }
        // The run gets the flags only if they were taken from this answer; otherwise the old ones
        // stay valid.
        if (taken && m_pPrebalancingSequence) {
            m_pPrebalancingSequence->OutOfLock(m_OutOfLock);
            m_pPrebalancingSequence->InvalidRPM(m_InvalidRPM);
        }
    }
    if (reason == eSuccess && m_pCommunicationIF)
        PB_CHECK(m_pCommunicationIF->QueryRPMData() != 0, "QueryRPMData failed!");
}

void CPreBalancingMainWnd::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    if (!HasValues(reason) || plane == nullptr || rpm == nullptr)
        return;
    // Two-plane mode follows the speed of plane 0, as the plane 1 mode does.
    UINT balancingPlane = 0;
    if (m_BalancingMode == eModePlane2)
        balancingPlane = 1;
    else if (m_BalancingMode != eModePlane1 && m_BalancingMode != eModeTwoPlane)
        PB_CHECK_FALSE("impossible");
    // The other plane's speed is ignored, but its answer still moves the query chain on below.
    if (*plane == balancingPlane) {
        m_CurrentRPM = *rpm;
        if (m_pPrebalancingSequence) {
            m_pPrebalancingSequence->CurrentRPM(*rpm);
            // Redraws just the part of the run selected by bit 4, as this can happen at each speed
            // telegram.
            RepaintRun(4);
        }
    }
    if (reason == eSuccess && m_pCommunicationIF)
        PB_CHECK(m_pCommunicationIF->QueryUnbalanceXYValues() != 0, "QueryUnbalanceXYValues failed!");
}

void CPreBalancingMainWnd::OnUnbalanceXYValues(int reason, const UINT* plane, const short* x, const short* y)
{
    if (!HasValues(reason) || plane == nullptr || x == nullptr || y == nullptr)
        return;
    // The chain ends here, with no further query. Values of both planes go to the run whatever the
    // balancing mode, and are dropped when there is no run.
    if (*plane == 0) {
        if (m_pPrebalancingSequence)
            m_pPrebalancingSequence->CurrentXYValuePlane1(*x, *y);
    } else if (*plane == 1) {
        if (m_pPrebalancingSequence)
            m_pPrebalancingSequence->CurrentXYValuePlane2(*x, *y);
    } else {
        PB_CHECK_FALSE("impossible");
    }
}

// ---- layout, painting, online help ----------------------------------------------------------

void CPreBalancingMainWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    // Rounded down: a client 801 wide gives the tabs 0 to 399 and the pane 400 to 799, and the
    // last column shows the background.
    const int half = client.right / 2;
    if (m_tabCtrl.m_hWnd == nullptr)
        PB_CHECK_FALSE("TabCtrl not created");
    else
        m_tabCtrl.MoveWindow(0, 0, half, client.Height());
    if (m_Browser.m_hWnd != nullptr)
        m_Browser.MoveWindow(half, 0, half, client.Height());
}

BOOL CPreBalancingMainWnd::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;  // OnPaint fills the whole client area
}

void CPreBalancingMainWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, BackgroundColour());
    if (m_pPrebalancingSequence) {
        // The run is drawn into a bitmap and copied in one step, so that half-drawn states do not
        // show; 15 selects its whole content.
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(&client, BackgroundColour());
        m_pPrebalancingSequence->Paint(&memory, client, 15);
        dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the DC before both are destroyed at the end of the block, as
        // GDI does not delete a selected bitmap.
        memory.SelectObject(old);
    }
}

// Draws at once through a client DC instead of invalidating. The mask chooses the parts: 15 the
// whole, 4 after a new speed, 8 for the measurement. Without a run or a window it does nothing.
void CPreBalancingMainWnd::RepaintRun(int mask)
{
    if (!m_pPrebalancingSequence || m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    // A full repaint starts from the background. A partial one first copies what is on the screen,
    // because the whole bitmap is copied back and the parts not redrawn would otherwise be lost.
    if (mask == 15)
        memory.FillSolidRect(&client, BackgroundColour());
    else
        memory.BitBlt(0, 0, client.Width(), client.Height(), &dc, 0, 0, SRCCOPY);
    m_pPrebalancingSequence->Paint(&memory, client, mask);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CPreBalancingMainWnd::SetHelpTopic(const char* topic)
{
    m_HelpTopic = topic != nullptr ? topic : "";
    // Setting a running timer again restarts its delay, so moving quickly through the tree loads
    // just the page of the last topic. Before the window exists the topic is merely stored.
    if (m_hWnd != nullptr)
        SetTimer(kHelpTimer, kHelpDelayMs, nullptr);
}

void CPreBalancingMainWnd::OnTimer(UINT_PTR id)
{
    if (id == kHelpTimer) {
        // Fills the two places left open by the constructor: prefix "XX" and topic "abc" end the
        // address in "XX_Falcon.chm::/abc.htm".
        const std::string address =
            Format(m_HelpFormat.c_str(), GetText("ONLINE_HELP_PREFIX").GetString(), m_HelpTopic.c_str());
        if (m_Browser.m_hWnd != nullptr && !m_Browser.Navigate(address.c_str()))
            PB_LOG(PB_LEVEL_WARNING, "no help page for \"%s\"", address.c_str());
        // Windows timers repeat; stopping it here makes one topic lead to one page load.
        KillTimer(kHelpTimer);
    }
    CWnd::OnTimer(id);
}

}  // namespace Trimguide
