/*
 * Connects a Harrier device to the program: incoming telegrams are handed to the protocol base
 * class, which answers through the On... callbacks overridden here. After start and after a return
 * online the minimum, maximum and current configurations are read in that order, with
 * m_nConfigStep marking the answer awaited. Once the chain is done, ConfigModuleDataRate derives
 * the wanted rates from the views on screen, takes the current configuration as its base and the
 * maximum as its limit, and sends the result if it differs. The remaining code restores views,
 * adapts the keys to them and builds the module's own pages.
 */
#include "vqapp/tarvos/modules/ModuleHarrier.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Taken off the bus rate once per module before the rest is used as the budget of this one.
constexpr int kHarrierAvailablePerModule = 340;
// Compared with the slot length, so it includes the kTelegram bytes in front of the telegram.
constexpr LPARAM kIdentificationLength = 44;
// Signal codes are 1 to 7 with 0 for none, which fits the three bits a view's configuration spends
// on each.
constexpr int kSignals = 7;

const CDeviceModule::Traits kHarrierTraits = {ModuleType_HARRIER,
                                              9,
                                              CModuleHarrier::kMenuCount,
                                              Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                              CModuleHarrier::kWatchdogMs,
                                              CModuleHarrier::kScrollTimer,
                                              CModuleHarrier::kScrollMs,
                                              nullptr,
                                              0,
                                              4};
const char* const kQuickMenuPages[] = {"harrier001.dll", "harrier002.dll", "harrier003.dll"};
const CEmissionModule::Values kValues = {"START_SUPERVISION", "STOP_SUPERVISION", "curveeditorx.dll",
                                         "harrier_freq.dll",  kQuickMenuPages,    std::size(kQuickMenuPages)};

// Compares without regard to case. "harrier003.dll" does not count, so a screen with that view
// alone has key 1 of menu 0 switched off by UpdateViewKeys.
bool IsDataView(const CModuleView* view)
{
    return view->m_strDLLName.CompareNoCase("harrier001.dll") == 0 ||
           view->m_strDLLName.CompareNoCase("harrier002.dll") == 0;
}

// The standard and extended rate fields and the extended type field of signal 1..7 (0: none).
struct SignalFields {
    // Member pointers let the rate code treat the signals in one loop. Where setExtended is null,
    // setType and extended are null too; the loops test setExtended alone and rely on that.
    BYTE (Harrier::CAEConfiguration::*standard)() const;
    void (Harrier::CAEConfiguration::*setStandard)(BYTE);
    void (Harrier::CAEConfiguration::*setExtended)(BYTE);
    BYTE (Harrier::CAEConfiguration::*extended)() const;
    void (Harrier::CAEConfiguration::*setType)(BYTE);
};

using Config = Harrier::CAEConfiguration;
// Indexed by signal code minus 1, so the order is fixed by the codes stored in the views: code 1
// is the AE row, code 3 the voltage row. The crash signal has no extended fields.
const SignalFields kFields[kSignals] = {
    {&Config::GetMaxAEDatarate, &Config::SetMaxAEDatarate, &Config::SetMaxAEDatarateEx, &Config::GetMaxAEDatarateEx,
     &Config::SetAEDatarateExType},
    {&Config::GetMaxCrashDatarate, &Config::SetMaxCrashDatarate, nullptr, nullptr, nullptr},
    {&Config::GetMaxVoltageDatarate, &Config::SetMaxVoltageDatarate, &Config::SetMaxVoltageDatarateEx,
     &Config::GetMaxVoltageDatarateEx, &Config::SetVoltageDatarateExType},
    {&Config::GetMaxProfibus1Datarate, &Config::SetMaxProfibus1Datarate, &Config::SetMaxProfibus1DatarateEx,
     &Config::GetMaxProfibus1DatarateEx, &Config::SetProfibus1DatarateExType},
    {&Config::GetMaxProfibus2Datarate, &Config::SetMaxProfibus2Datarate, &Config::SetMaxProfibus2DatarateEx,
     &Config::GetMaxProfibus2DatarateEx, &Config::SetProfibus2DatarateExType},
    {&Config::GetMaxProfibus3Datarate, &Config::SetMaxProfibus3Datarate, &Config::SetMaxProfibus3DatarateEx,
     &Config::GetMaxProfibus3DatarateEx, &Config::SetProfibus3DatarateExType},
    {&Config::GetMaxProfibus4Datarate, &Config::SetMaxProfibus4Datarate, &Config::SetMaxProfibus4DatarateEx,
     &Config::GetMaxProfibus4DatarateEx, &Config::SetProfibus4DatarateExType},
};

}  // namespace

CModuleHarrier::CModuleHarrier(CWnd* parent, int address, const CString& name, int currentPage)
    : CEmissionModule(kHarrierTraits, kValues, address, name), Harrier::CHarrier("ocx"), m_minAEConfig("notSet"),
      m_maxAEConfig("notSet"), m_curAEConfig("notSet")
{
    // The menus are filled before the tile opens, so that they are in place once its window
    // exists.
    FillMenuTable();
    OpenTile(parent, currentPage);
}

// The window goes down here, while the object is still a complete CModuleHarrier; in a base
// destructor, messages sent during destruction would no longer reach the overrides of this class.
CModuleHarrier::~CModuleHarrier()
{
    if (GetSafeHwnd() != nullptr && ::IsWindow(GetSafeHwnd()))
        DestroyWindow();
}

// The protocol's way out to the bus. It reports 1 in each case, so an answer that fails to come is
// noticed through the protocol's time-out.
int CModuleHarrier::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    return 1;
}

// --- Telegrams and the chain ---------------------------------------------------------------------

void CModuleHarrier::SendFirstRequests()
{
    // Window and address have to be known to the protocol before the first query. The step is set
    // before the query as well, because the callback moves the chain on by comparing it.
    AttachToModule(GetSafeHwnd(), static_cast<BYTE>(m_nAddress));
    m_nConfigStep = kStepMinimum;
    QueryMinAEConfiguration();
}

void CModuleHarrier::OnBackOnlineAsked()
{
    // Resets the step alone; the next OnChainDoneTick with an idle protocol then sends the minimum
    // query and the chain runs through again.
    m_nConfigStep = kStepMinimum;
}

// Also runs while the chain is unfinished. It repeats the query of the step that is still open,
// and once kStepDone is reached it calls DecayRateAttempts instead.
void CModuleHarrier::OnChainDoneTick()
{
    // The tick repeats a query of the chain that went unanswered. A query still on its way (a
    // slow module, a loaded bus) ends in its answer, which moves the chain on, or in its time-out,
    // after which the next tick asks again; asking now would only be refused with a warning.
    if (m_nConfigStep != kStepDone && CCommonStates::GetState() != CCommonStates::eIdle)
        return;
    switch (m_nConfigStep) {
    case kStepMinimum:
        QueryMinAEConfiguration();
        break;
    case kStepCurrent:
        QueryAEConfiguration();
        break;
    case kStepMaximum:
        QueryMaxAEConfiguration();
        break;
    default:
        DecayRateAttempts();
        break;
    }
}

void CModuleHarrier::ToProtocol(const BYTE* slot, LPARAM length)
{
    const BYTE* telegram = slot + kTelegram;
    // Recognises an identification by its bytes: with byte 2 at 0 or from 100 up, a byte 3 of 0x18
    // passes, while 0x88 fails on the top bit. The telegram goes on to the protocol below whether
    // it matched or not.
    if (telegram[0] == ModuleTelegram::kConfiguration && length >= kIdentificationLength && (telegram[3] & 0x0F) == 8 &&
        (telegram[3] & 0x80) == 0 && (telegram[2] == 0 || telegram[2] >= 100))
        OnModuleIdentified();
    PutReceivedModuleData(telegram, static_cast<UINT>(length - kTelegram));
}

// State and set telegrams take the same path; the protocol sorts them and calls the matching
// callback.
void CModuleHarrier::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

void CModuleHarrier::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

// A time-out leads to a new query, so the question is repeated until an answer comes. A null
// response or an unknown state is logged, and the latter still lets the lock be followed.
void CModuleHarrier::OnModuleState(int reason, const Harrier::CModuleStateResponse* response)
{
    Harrier::CHarrier::OnModuleState(reason, response);
    if (reason == Harrier::CStateBase::eTimeout) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "Timeout. Calling QueryModuleState()...");
        QueryModuleState();
        return;
    }
    if (reason != Harrier::CStateBase::eSuccess && reason != Harrier::CStateBase::eIndication)
        return;
    if (response == nullptr) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "CModuleStateResponse* pResponse is not valid!");
        return;
    }
    bool changed = false;
    const int state = response->GetModuleState();
    if (state == Harrier::CModuleStateRequest::eAEStopped || state == Harrier::CModuleStateRequest::eAEStarted)
        changed = ShowRunState(state == Harrier::CModuleStateRequest::eAEStarted);
    else
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "unknown module state");
    // FollowLock stands on the left so that it runs even if `changed` is already true; the other
    // way round, || would skip it and the lock would be missed.
    changed = FollowLock(response->GetLockUI() != 0) || changed;
    if (changed)
        PostModuleChanged();
}

// Keeps the answer whenever it is valid, but moves the chain on only while this step is open, so a
// late or extra answer does not restart it. After a failure the step stays, and the tick asks
// again.
void CModuleHarrier::OnQueryMinAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnQueryMinAEConfiguration(reason, configuration);
    if ((reason != Harrier::CStateBase::eSuccess && reason != Harrier::CStateBase::eIndication) ||
        configuration == nullptr)
        return;
    m_minAEConfig = *configuration;
    if (m_nConfigStep == kStepMinimum) {
        m_nConfigStep = kStepMaximum;
        QueryMaxAEConfiguration();
    }
}

void CModuleHarrier::OnMaxQueryAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnMaxQueryAEConfiguration(reason, configuration);
    if ((reason != Harrier::CStateBase::eSuccess && reason != Harrier::CStateBase::eIndication) ||
        configuration == nullptr)
        return;
    m_maxAEConfig = *configuration;
    if (m_nConfigStep == kStepMaximum) {
        // The step changes before the query goes out, so the answer finds kStepCurrent whenever it
        // arrives.
        m_nConfigStep = kStepCurrent;
        QueryAEConfiguration();
        std::fill(std::begin(m_settings), std::end(m_settings), BYTE{0});
    }
}

void CModuleHarrier::OnAEConfiguration(int reason, const Harrier::CAEConfiguration* configuration)
{
    Harrier::CHarrier::OnAEConfiguration(reason, configuration);
    if ((reason != Harrier::CStateBase::eSuccess && reason != Harrier::CStateBase::eIndication) ||
        configuration == nullptr)
        return;
    // ConfigModuleDataRate compares against this copy and GetCurrentDataRate reads from it, so it
    // has to be stored before the calls below.
    m_curAEConfig = *configuration;
    if (m_nConfigStep == kStepCurrent) {
        m_nConfigStep = kStepDone;
        ConfigModuleDataRate(0);
    }
    // A configuration the first step just sent is still in progress: a second would be refused
    // (no attempt) and only log a warning.
    GuardRateConfiguration(m_nConfigStep == kStepDone && m_bOnline &&
                           CCommonStates::GetState() == CCommonStates::eIdle);
}

// --- Data rates ----------------------------------------------------------------------------------

int CModuleHarrier::ConfigModuleDataRate(int force)
{
    CSystemConfiguration* list = ModuleList();
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    const int busRate = ::GetDataRate();
    // The weight scales the budget down once it exceeds 60. With a bus rate of 6000, two modules
    // and a weight of 120 the budget is (6000 - 680) * 0.5 = 2660. Without a module list one
    // module is assumed.
    const float total = static_cast<float>(m_nTotalWeight);
    int budget = static_cast<int>(static_cast<float>(busRate - kHarrierAvailablePerModule * modules) *
                                  std::min(1.0F, 60.0F / total));
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    // The chain has to be complete because the code below needs m_maxAEConfig and m_curAEConfig.
    // `force` lifts just the condition that this station configures the rates, not the limit on
    // sends or the check for an unknown bus rate.
    if (m_nConfigStep != kStepDone || busRate == -1 || m_nRateSends >= kMaxRateSends || (m_bRateDisabled && !force))
        return 0;
    Harrier::CAEConfiguration next = m_curAEConfig;
    bool standard[kSignals] = {};
    bool extended[kSignals] = {};
    // Page 100 asks for the seven signals at a fixed budget, which gives top = 10 below, whatever
    // the bus offers.
    if (m_nPage == 100) {
        std::fill(std::begin(standard), std::end(standard), true);
        budget = 2800;
    } else {
        for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
            const CModuleView* view = m_viewList.GetNext(pos);
            const int config = view->m_nParameter[0];
            if (view->m_strDLLName.CompareNoCase("harrier003.dll") == 0) {
                // This view's number is used as the index directly, without the minus 1 of the
                // other views: 0 selects the first signal, and 7 is cut to 6, the last one.
                standard[std::min(config & 7, kSignals - 1)] = true;
                continue;
            }
            const bool isStandard = view->m_strDLLName.CompareNoCase("harrier001.dll") == 0;
            const bool isExtended = view->m_strDLLName.CompareNoCase("harrier002.dll") == 0;
            for (int group = 0; group < 4 && (isStandard || isExtended); ++group) {
                // The shift binds tighter than &, so this takes three bits per group. For config
                // 0x0A group 0 gives code 2 and group 1 gives code 1, while groups 2 and 3 are
                // empty.
                const int code = config >> (3 * group) & 7;
                if (code != 0)
                    (isStandard ? standard : extended)[code - 1] = true;
            }
        }
    }
    // Puts the signals at their base codes first. One that no view shows keeps these, so a rate
    // raised for a view now closed is taken back.
    for (const SignalFields& field : kFields) {
        (next.*field.setStandard)(0x40);
        if (field.setExtended != nullptr) {
            (next.*field.setExtended)(0x10);
            (next.*field.setType)(51);
        }
    }
    // Written on both branches so that leaving page 110 resets the diagnosis rate.
    if (m_nPage == 110) {
        next.SetMaxDiagnosisDatarate(0xA0);
        next.SetDiagnosisDatarateExType(49);
    } else {
        next.SetMaxDiagnosisDatarate(0);
    }
    int top = 0;
    // Has to stay in descending order, as the first limit that fits ends the search. A budget of
    // 2660 stops at 1400 and gives 9; below 350 top remains 0 and the base codes stand.
    static constexpr std::pair<int, int> kTopIndex[] = {{4900, 12}, {3700, 11}, {2800, 10},
                                                        {1400, 9},  {700, 8},   {350, 7}};
    for (const auto& [limit, index] : kTopIndex) {
        if (budget >= limit) {
            top = index;
            break;
        }
    }
    // Tries the codes in rising order and lets the last one within the device's maximum stand.
    // With top = 9 the codes run from 0x00 to 0x80; a maximum of 0x70 leaves the signal at 0x70.
    for (int i = 0; i < top; ++i) {
        const BYTE code = static_cast<BYTE>(16 * i);
        for (int s = 0; s < kSignals; ++s) {
            const SignalFields& field = kFields[s];
            if (standard[s] && code <= (m_maxAEConfig.*field.standard)())
                (next.*field.setStandard)(code);
            // The null test has to precede the read of the maximum, because the crash signal has
            // no extended getter either.
            if (extended[s] && field.setExtended != nullptr && code <= (m_maxAEConfig.*field.extended)())
                (next.*field.setExtended)(code);
        }
    }
    // Ends the cycle of sending, answer and new computation: once the device has taken over the
    // wanted rates, nothing more is sent.
    if (next == m_curAEConfig)
        return 0;
    // A configuration record already on its way (written or asked for) brings an answer whose
    // follow-up computes the rates again from the views then on screen; a second request now
    // would only be refused with a warning. A forced computation still goes to the protocol.
    const int open = CCommonStates::GetState();
    if (!force && (open == CCommonStates::eSetAEConfiguration || open == CCommonStates::eQueryAEConfiguration))
        return 0;
    if (total < 0 || budget < 0) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "inconsistent data!");
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "ID:%d  dataRate=%d, maxDR=%d", m_nAddress, budget, top);
    }
    // Only a request the protocol sent counts: a refused one (another command in progress)
    // is no attempt.
    return SetAEConfiguration(next) != 0 ? 1 : 0;
}

// Fills the outputs without gaps: with group 0 empty and code 3 in group 1, the voltage rate lands
// in rate1. A null output is skipped but still uses up its place, and outputs without a signal are
// 0.
void CModuleHarrier::GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view)
{
    if (view == nullptr) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "impossible");
        return;
    }
    double* outputs[] = {rate1, rate2, rate3, rate4};
    int next = 0;
    for (double* output : outputs) {
        if (output != nullptr)
            *output = 0;
    }
    for (int group = 0; group < 4; ++group) {
        const int code = view->m_nParameter[0] >> (3 * group) & 7;
        if (code == 0)
            continue;
        const BYTE rate = (m_curAEConfig.*kFields[code - 1].standard)();
        // The upper four bits are the index into kRates, so 0x90 reads entry 9. Codes above 0xBF
        // would give an index of 12 or more and are reported as 0.
        if (outputs[next] != nullptr)
            *outputs[next] = rate > 0xBF ? 0.0 : kRates[rate >> 4];
        ++next;
    }
}

// --- Screens -------------------------------------------------------------------------------------

bool CModuleHarrier::UpdateViewKeys()
{
    bool data = false;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr && !data;)
        data = IsDataView(m_viewList.GetNext(pos));
    const int before[] = {m_nMenuCode[0][1], m_nMenu};
    // The mask clears the level bits in the top byte and keeps the event and the two bits 0x18, so
    // a previous level does not mix with the new one.
    m_nMenuCode[0][1] = (m_nMenuCode[0][1] & 0x18FFFFFF) | (data ? 0 : kViewKeyLevelOff);
    // Menus 2 and 6 are left for menu 0 when the last data view is gone. The result tells the
    // caller whether the key or the menu changed.
    if (!data && (m_nMenu == 2 || m_nMenu == 6))
        m_nMenu = 0;
    return before[0] != m_nMenuCode[0][1] || before[1] != m_nMenu;
}

// Hands a view its saved state in turn: configuration, colors, text, grid rule, selection and, if
// need be, the offline mark.
void CModuleHarrier::RestoreView(CModuleView* view)
{
    const int config = view->m_nParameter[0];
    view->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(config));
    int colors = 2;
    if (view->m_strDLLName.CompareNoCase("harrier003.dll") != 0) {
        // One color per signal in use, plus one for "harrier002.dll": config 0x0A holds two
        // signals, so that view gets 3 colors and "harrier001.dll" gets 2. The shift by 9 below
        // reads the fourth group.
        colors = 0;
        for (int group = 0; group < 3; ++group)
            colors += (config >> (3 * group) & 7) != 0 ? 1 : 0;
        colors += (config >> 9 & 7) != 0 ? 1 : 0;
        if (view->m_strDLLName.CompareNoCase("harrier002.dll") == 0)
            ++colors;
    }
    SendViewColors(view, colors);
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    ShowGridRule(view);
    if (m_bSelected)
        SelectView(view);
    if (!m_bOnline)
        view->m_pWnd->SendMessage(WM_MODULEOFFLINE, 0, 0);
}

void CModuleHarrier::BuildOwnScreen(int page)
{
    if (page == 100) {
        m_nMenu = 1;
        // If the view cannot be created, menu 1 stays set and m_pActiveView is left as it was.
        if (CModuleView* view = CreatePlacedView("harrier.dll", m_nAddress)) {
            PlaceFullScreen(view);
            SelectView(view);
            m_pActiveView = view->m_pWnd;
        }
        return;
    }
    // Reached for each page other than 100; ConfigModuleDataRate raises the diagnosis rate just
    // for page 110.
    m_nMenu = 3;
    BuildFullPage("harrier_freq.dll");
}
