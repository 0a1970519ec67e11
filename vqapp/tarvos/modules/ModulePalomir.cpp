/*
 * Connects a device protocol to soft keys and to the views on screen. Incoming telegrams are
 * stripped of their header and fed to the protocol, whose callbacks then rewrite key codes and
 * captions or post to the views. Key events travel the other way and become requests, so sensor
 * keys change when the device reports its new state and not at the press. The menu table is shared
 * by both directions, and each sensor key's code holds the state that the next press reverses.
 * Data rates are worked out from the bus rate and the view weights, and are sent as a changed copy
 * of the current configuration.
 */
#include "vqapp/tarvos/modules/ModulePalomir.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLeastWeight = 5;  // a channel no view weighs still gets a small rate
// Index of the last rate tried in m_fDataRateTable, which is 100.0. The table goes on to 1000.0,
// but those entries are not used for the choice.
constexpr int kPalomirHighestRate = 8;
constexpr WPARAM kRotateAction = 48;  // WM_MODULEACTION: the rotate mode in lParam

const CDeviceModule::Traits kPalomirTraits = {ModuleType_PALOMIR,
                                              8,
                                              CModulePalomir::kMenuCount,
                                              Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                              CModulePalomir::kWatchdogMs,
                                              0,
                                              0,
                                              nullptr,
                                              0,
                                              4};

// Code words as constructed (menu, key 0..5).
const int kPalomirCodes[CModulePalomir::kMenuCount][6] = {
    {0x01001176, 0x01001177, 0x01001178, 0x02001179, 0x0200117A, 0x03000001},
    {0x0300117B, 0x00001000, 0x0300117D, 0x0300117F, 0x03001182, 0x00000000},
    {0x00001000, 0x00001000, 0x00001000, 0x00001000, 0x00001000, 0x00001181},
};

// The values are the low 24 bits of the key codes: 0x01001176 holds 0x1176, which is 4470,
// kRotate. Values 0 to 2 double as menu numbers. The sensor events name the present state, not the
// one wanted.
enum Event {
    kBack = 0,
    kSettings = 1,
    kRotate = 4470,
    kIncrement = 4471,
    kDecrement = 4472,
    kFrequency = 4473,
    kSwitchSet = 4474,
    kSensor1Assigned = 4475,
    kSensor2Assigned = 4476,
    kSensor1Active = 4477,
    kSensor1Passive = 4478,
    kSensor2Active = 4479,
    kSensor2Passive = 4480,
    kIdentificationBack = 4481,
    kIdentification = 4482,
};

CString SensorCaption(int sensor, BOOL active)
{
    CString caption;
    // Format takes variable arguments, so plain character pointers are passed. The temporary
    // strings behind them live until the call has ended.
    caption.Format("%s %d %s", GetText("SENSOR").GetString(), sensor,
                   GetText(active ? "ACTIVE" : "PASSIVE").GetString());
    return caption;
}

}  // namespace

BEGIN_MESSAGE_MAP(CModulePalomir, CDeviceModule)
ON_MESSAGE(WM_IDENTIFICATIONCLOSED, OnIdentificationClosed)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CModulePalomir::CModulePalomir(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kPalomirTraits, address, name)
{
    // Only the station with the rate-configuring address sets the rates unasked.
    // ConfigModuleDataRate works this out again on each call.
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    FillMenuTable();
    // Needs the codes and owners in place for the views and the control to see a complete menu. In
    // a constructor the call reaches this class's version, even if a further class overrides it.
    UpdateMenuTexts();
    m_bOnline = 0;
    CreateTile(parent);
    // Any negative page builds no views.
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CModulePalomir::~CModulePalomir()
{
    // Normally OnDestroy has closed the dialog by now, so one still open is logged and then
    // deleted.
    if (m_pIdentificationDlg) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "identification dialog not closed");
        m_pIdentificationDlg.reset();
    }
    // The repeat timers call back into this object, so they are stopped before anything else is
    // taken down.
    StopAutoIncrement();
    StopAutoDecrement();
    // Destroyed here, while this class's message map is still in force, so that WM_DESTROY reaches
    // OnDestroy. The dialog pointer is already empty then, and closing it again does nothing.
    if (CWnd::m_hWnd != nullptr && ::IsWindow(CWnd::m_hWnd))
        DestroyWindow();
}

// The protocol's way out to the device. It reports 1 for every telegram, so a lost one shows up
// only through a missing answer.
int CModulePalomir::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

// --- Window and telegrams ------------------------------------------------------------------------

void CModulePalomir::SendFirstRequests()
{
    // Window and address must be known before Init starts the initialisation, because its timers
    // belong to this window and its requests go to this address.
    AttachToPalomirModule(CWnd::m_hWnd, static_cast<BYTE>(m_nAddress));
    Init();
}

void CModulePalomir::OnBackOnline()
{
    PostMessageToViews(WM_MODULEOFFLINE, 1, 0);
}

void CModulePalomir::OnBackOnlineAsked()
{
    // Init can start over here because OnWentOffline has called Done.
    Init();
}

void CModulePalomir::OnWentOffline()
{
    Done();  // the next Init runs the initialisation again
}

void CModulePalomir::ToProtocol(const BYTE* slot, LPARAM length)
{
    // Slots with nothing behind the header are dropped. The test also keeps the subtraction below
    // from going negative, which as UINT would become a huge length.
    if (length <= kTelegram)
        return;
    PutReceivedModuleData(slot + kTelegram, static_cast<UINT>(length - kTelegram));
}

// State and set telegrams take the same path; the protocol gets no hint from here which kind it is
// handed.
void CModulePalomir::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

void CModulePalomir::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

// --- Menus ---------------------------------------------------------------------------------------

void CModulePalomir::FillMenuTable()
{
    // Keys 0 to 5 are copied from the constant table, and key 6 is left alone. UpdateMenu later
    // replaces the codes of settings keys 0, 2 and 3 with those for the reported state.
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        for (size_t key = 0; key < 6; ++key) {
            m_nMenuCode[menu][key] = kPalomirCodes[menu][key];
            m_pMenuOwner[menu][key] = this;
        }
    }
    m_nMenu = kMenuMain;
}

void CModulePalomir::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    auto& main = m_strMenuCaption[kMenuMain];
    // The three symbol captions are stored as they are, without a lookup in the lexicon.
    main[0] = "IDI_ROTATE";
    main[1] = "IDI_INC";
    main[2] = "IDI_DEC";
    main[3] = GetText("F");
    main[4] = GetText("S");
    main[5] = GetText("SETTINGS");
    auto& settings = m_strMenuCaption[kMenuSettings];
    // Keys 0, 2 and 3 get general captions that hold until UpdateMenu writes the ones matching the
    // device. Key 1 gets none.
    settings[0] = GetText("SENSOR") + " 1";
    settings[2] = GetText("ACTIVE");
    settings[3] = GetText("ACTIVE");
    settings[4] = GetText("IDENTIFICATION");
    settings[5] = GetText("MENU_BACK");
    m_strMenuCaption[kMenuIdentification][5] = GetText("MENU_BACK");
}

// Each sensor key gets the event of the present state, and ProcessEvent answers that event by
// requesting the opposite. If sensor 1 is active, key 2 sends 0x117D (4477), which switches it
// off; once that is reported, the key sends 0x117E (4478), which switches it on.
void CModulePalomir::UpdateMenu()
{
    switch (GetAssignedSensor()) {
    case Palomir::eS1:
        SetKey(kMenuSettings, 0, 0x0000117B, GetText("SENSOR") + " 1");
        break;
    case Palomir::eS2:
        SetKey(kMenuSettings, 0, 0x0000117C, GetText("SENSOR") + " 2");
        break;
    default:
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        break;
    }
    BOOL sensor1 = FALSE;
    BOOL sensor2 = FALSE;
    GetSensors(sensor1, sensor2);
    SetKey(kMenuSettings, 2, sensor1 ? 0x0300117D : 0x0300117E, SensorCaption(1, sensor1));
    SetKey(kMenuSettings, 3, sensor2 ? 0x0300117F : 0x03001180, SensorCaption(2, sensor2));
    PostModuleChanged();
}

void CModulePalomir::UpdateUILock()
{
    // The device's lock covers all three menus and keys 0 to 6, so changing the menu does not get
    // round it. The page's own lock is a different bit and is not affected.
    SetKeyBitInMenus(0, kMenuCount - 1, 0, 6, kDeviceLockBit, GetModuleState().GetLockUI() != 0);
    PostModuleChanged();
}

void CModulePalomir::OnEnableButtons(int /*flags*/, int /*variant*/)
{
    LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
}

void CModulePalomir::GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4,
                                        CModuleView* /*view*/)
{
    LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
    for (double* rate : {rate1, rate2, rate3, rate4}) {
        if (rate != nullptr)
            *rate = 0;
    }
}

// --- Key events ----------------------------------------------------------------------------------

void CModulePalomir::SendSensor(int sensor, BOOL active)
{
    // The current configuration with one flag changed (its other flags, rates and settings kept).
    Palomir::CAEConfiguration configuration(GetAEConfiguration());
    // Any number but 1 is taken as sensor 2.
    if (sensor == 1)
        configuration.SetSensor1Active(active);
    else
        configuration.SetSensor2Active(active);
    // The key is not changed here; OnSetSensorChanged does that through UpdateMenu.
    SetAEConfiguration(configuration);
}

// Reached from the Back key, from the dialog's closing message and from the destruction of the
// tile window. Without an open dialog it does nothing, so a second call is harmless.
void CModulePalomir::CloseIdentificationDialog(int notify)
{
    if (!m_pIdentificationDlg)
        return;
    // The window goes before the object that handles its messages, and is skipped if it no longer
    // exists.
    if (::IsWindow(m_pIdentificationDlg->GetSafeHwnd()))
        m_pIdentificationDlg->DestroyWindow();
    m_pIdentificationDlg.reset();
    if (notify) {
        m_nMenu = kMenuSettings;
        PostModuleChanged();
    }
}

LRESULT CModulePalomir::OnIdentificationClosed(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    CloseIdentificationDialog(1);
    return 0;
}

void CModulePalomir::OnDestroy()
{
    // No menu change is announced, since the tile window itself is going away.
    CloseIdentificationDialog(0);
    CModule::OnDestroy();
}

void CModulePalomir::ProcessEvent(short execState, int event, short softkeyState)
{
    // Skips the release that belongs to a press which already changed the menu.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    const bool final = softkeyState == execState;
    if (event == kIncrement || event == kDecrement) {
        const bool up = event == kIncrement;
        // These two keys repeat while held, so press and release count here and execState does
        // not.
        if (softkeyState == 1) {
            if (up)
                StartAutoIncrement();
            else
                StartAutoDecrement();
        } else if (softkeyState == 0) {
            if (up)
                StopAutoIncrement();
            else
                StopAutoDecrement();
        } else {
            LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        }
    } else if (final) {
        switch (event) {
        case kRotate:
            Rotate();
            break;
        case kFrequency:
            F();
            break;
        case kSwitchSet:
            SwitchActiveSet();
            break;
        case kSensor1Assigned:
            // Sensor 1 is assigned now, so the press asks for sensor 2; the next case does the
            // reverse.
            AssignSensor(Palomir::eS2);
            break;
        case kSensor2Assigned:
            AssignSensor(Palomir::eS1);
            break;
        case kSensor1Active:
            SendSensor(1, FALSE);
            break;
        case kSensor1Passive:
            SendSensor(1, TRUE);
            break;
        case kSensor2Active:
            SendSensor(2, FALSE);
            break;
        case kSensor2Passive:
            SendSensor(2, TRUE);
            break;
        case kIdentificationBack:
            LOG_ASSERT(::Tarvos::g_pLogTarvos, m_pIdentificationDlg != nullptr, "invalid state");
            // Event 4481 is no menu number, so the return to the settings menu happens inside this
            // call and not at the end of the method.
            CloseIdentificationDialog(1);
            break;
        case kIdentification:
            // Only asks the device. The dialog and its menu appear when
            // OnQueryPalomirIdentification receives a successful answer.
            QueryPalomirIdentification();
            break;
        default:
            break;
        }
    }
    // The settings and Back keys send the number of the menu they open. Marking the release as
    // handled keeps it from acting in the new menu.
    if (final && event >= 0 && event <= 2) {
        m_nMenu = event;
        m_bKeyUpHandled = 1;
    }
}

// --- Palomir callbacks ---------------------------------------------------------------------------

void CModulePalomir::OnInitialized(BOOL success)
{
    // The base class is called first here and in the callbacks below, so that the getters read by
    // UpdateMenu and UpdateUILock can give the new state.
    CPalomir::OnInitialized(success);
    ConfigModuleDataRate(0);
    UpdateMenu();
    UpdateUILock();
    std::memset(m_settings, 0, sizeof m_settings);
}

void CModulePalomir::OnRotateModeChanged(int mode)
{
    CPalomir::OnRotateModeChanged(mode);
    // Kept so that RestoreView can pass the mode to a view built later, which missed this message.
    m_nRotateMode = mode;
    PostMessageToViews(WM_MODULEACTION, kRotateAction, mode);
}

void CModulePalomir::OnCurrentSetChanged(int setNumber)
{
    CPalomir::OnCurrentSetChanged(setNumber);
    // The assigned sensor belongs to the active set, so a change of set can change its key.
    UpdateMenu();
}

void CModulePalomir::OnAssignedSensorChanged(int input)
{
    CPalomir::OnAssignedSensorChanged(input);
    UpdateMenu();
}

void CModulePalomir::OnSetSensorChanged(BOOL sensor1Active, BOOL sensor2Active)
{
    CPalomir::OnSetSensorChanged(sensor1Active, sensor2Active);
    UpdateMenu();
}

void CModulePalomir::OnDataratesChaged()
{
    CPalomir::OnDataratesChaged();
    GuardRateConfiguration(true);
}

void CModulePalomir::OnModuleStateChanged()
{
    CPalomir::OnModuleStateChanged();
    UpdateUILock();
}

void CModulePalomir::OnQueryPalomirIdentification(int reason, const Palomir::CPalomirIdentification* identification)
{
    CPalomirProtocol::OnQueryPalomirIdentification(reason, identification);
    // A failed or empty answer leaves menu and dialog as they were.
    if (reason != Palomir::eSuccess || identification == nullptr)
        return;
    LOG_ASSERT(::Tarvos::g_pLogTarvos, m_pIdentificationDlg == nullptr, "invalid");
    // A second answer keeps the dialog already open; replacing it would delete the object while
    // its window is showing.
    if (m_pIdentificationDlg)
        return;
    CTarvosControlInterface* control = GetControl();
    // The level must be above 0x03000000, so that level itself is not enough. Without a control
    // the module type stays hidden.
    const bool showModuleType = control != nullptr && control->GetValidAccessLevel() > 0x03000000;
    m_pIdentificationDlg = std::make_unique<CPalomirIdentificationDlg>(this, *identification, showModuleType);
    if (!m_pIdentificationDlg->Create(CPalomirIdentificationDlg::kTemplateId, nullptr)) {
        // An empty pointer stands for no dialog, so a failed creation must clear it. The menu is
        // switched only after success.
        m_pIdentificationDlg.reset();
        return;
    }
    m_nMenu = kMenuIdentification;
    PostModuleChanged();
}

// --- Data rates ----------------------------------------------------------------------------------

int CModulePalomir::ConfigModuleDataRate(int force)
{
    CSystemConfiguration* list = ModuleList();
    // Without a module list this module counts as the only one on the bus.
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    const int busRate = ::GetDataRate();
    // force overrides the address restriction alone; an unavailable bus rate or used-up attempts
    // still stop the request.
    if (busRate == -1 || m_nRateSends >= kMaxRateSends || (m_bRateDisabled && !force))
        return 0;
    const std::array<int, 4> weights = ViewWeightMaxima();
    const int weightAE = std::max(weights[0], kLeastWeight);
    const int weightCrash = std::max(weights[1], kLeastWeight);
    const float available = static_cast<float>(busRate - kAvailablePerModule * modules);
    // Avoids a division by zero when no weight is recorded.
    const float total = static_cast<float>(m_nTotalWeight != 0 ? m_nTotalWeight : 1);
    // The division is done in float, since an integer quotient would be 0 for any weight below the
    // total. Weight 5 of 20 with 100 available gives a budget of 25.
    const int budgetAE = static_cast<int>(static_cast<float>(weightAE) / total * available);
    const int budgetCrash = static_cast<int>(static_cast<float>(weightCrash) / total * available);
    BYTE ae = 0;
    BYTE crash = 0;
    // The rates rise with the index and a later match overwrites an earlier one, so the highest
    // fitting step remains. A budget of 25 passes 20.0 at index 6 but not 50.0, giving code 96 if
    // the configuration limits allow it. With no match the code stays 0.
    for (int i = 0; i <= kPalomirHighestRate; ++i) {
        const auto code = static_cast<BYTE>(16 * i);
        if (static_cast<float>(budgetAE) >= m_fDataRateTable[i] && GetMinAEConfiguration().GetMaxAEDatarate() <= code &&
            code <= GetMaxAEConfiguration().GetMaxAEDatarate())
            ae = code;
        if (static_cast<float>(budgetCrash) >= m_fDataRateTable[i] &&
            GetMinAEConfiguration().GetMaxCrashDatarate() <= code &&
            code <= GetMaxAEConfiguration().GetMaxCrashDatarate())
            crash = code;
    }
    const Palomir::CAEConfiguration& current = GetAEConfiguration();
    // Rates already in force cause no request, so repeated calls do not load the bus.
    if (ae == current.GetMaxAEDatarate() && crash == current.GetMaxCrashDatarate())
        return 0;
    // Only a request that left counts as an attempt. While another request is pending (the
    // start-up sequence, say) the rates wait for the next call: asking the busy protocol would
    // only log its refusal as an error.
    if (GetState() != Palomir::CPalomirProtocol::eIdle)
        return 0;
    // Starts from a copy so that the sensor flags and other settings go back unchanged.
    Palomir::CAEConfiguration configuration(current);
    configuration.SetMaxAEDatarate(ae);
    configuration.SetMaxCrashDatarate(crash);
    return SetAEConfiguration(configuration) != 0 ? 1 : 0;
}

// --- Screens -------------------------------------------------------------------------------------

bool CModulePalomir::DropsOverlap(int previousPage, int page) const
{
    // Going from page 0 to 110 gives true; leaving page 100 or going to page 0 gives false.
    return previousPage != 100 && page != 0;
}

void CModulePalomir::RestoreView(CModuleView* view)
{
    CWnd* page = view->m_pWnd;
    // The configuration word goes first, before the colours, text and rotate mode that fill the
    // window.
    page->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(view->m_nParameter[0]));
    // The colours the configuration word names (bits 8..10), from view parameters 4..7.
    COLORREF colours[4];
    for (int i = 0; i < 4; ++i)
        colours[i] = static_cast<COLORREF>(view->m_nParameter[4 + i]);
    // The number of set bits tells the page how many of the four colours count: 0x0500 has bits 8
    // and 10 set and gives 2.
    int count = 0;
    for (int bit = 8; bit <= 10; ++bit)
        count += (view->m_nParameter[0] >> bit) & 1;
    // The array is local, so the message must be sent and not posted: the pointer is valid only
    // until this method returns.
    page->SendMessage(WM_SETCOLOR, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(colours));
    page->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    // OnRotateModeChanged reaches just the views that exist at the time, so a rebuilt one is given
    // the last mode here.
    page->SendMessage(WM_MODULEACTION, kRotateAction, m_nRotateMode);
    if (m_bSelected)
        SelectView(view);
}

void CModulePalomir::SelectPage(int page, int save)
{
    // A page change starts the rate attempts afresh.
    m_nRateSends = 0;
    // Comes after the reset, so a rate request made while the new page is built is not refused for
    // attempts used up on the old one.
    CDeviceModule::SelectPage(page, save);
}
