/*
 * Runs the conversation with the device and turns what is on screen into data rates and views.
 * Incoming telegrams go through ToProtocol into the protocol object, whose callbacks store each
 * answer and, while the start-up chain is running, send the next query. m_nStartupState holds the
 * step, and no rate is written before it reaches kAskedActiveSet. From then on
 * ConfigModuleDataRate compares the wanted configuration with the last one received and sends it
 * only if they differ; the answer returns through OnBalConfiguration. SelectPage rebuilds the
 * views and then has the rates of the whole module list worked out again.
 */
#include "vqapp/tarvos/modules/ModulePBA.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"

#include <algorithm>

namespace {

constexpr int kIdleRate = 5;        // rate index of a channel no page needs (10 per second)
constexpr int kPbaHighestRate = 9;  // indices 10 and 11 are never chosen
constexpr BYTE kModuleKind = 9;     // the pre-balancer in the pre-balancing page's init word

const CDeviceModule::Traits kPbaTraits = {ModuleType_ZAZ,
                                          1,
                                          CPBAModule::kMenuCount,
                                          Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                          CPBAModule::kWatchdogMs,
                                          0,
                                          0,
                                          nullptr,
                                          0,
                                          3};

// Both the answer to an own request and an indication count as valid data. For other reasons the
// callbacks return early, so the stored data and the start-up step stay as they were.
bool Taken(int reason)
{
    return reason == Wren::CStateBase::eSuccess || reason == Wren::CStateBase::eIndication;
}

// The rate index range [minimum, maximum] of one data-rate byte of both planes.
struct RateLimits {
    // Pointers to getters let ChooseRates read the same byte from the minimum and from the maximum
    // configuration. The "Max" in the getter names belongs to the signal: called on
    // m_MinBalConfiguration, they give the lower limit.
    BYTE (Wren::CBalConfiguration::*plane1)() const;
    BYTE (Wren::CBalConfiguration::*plane2)() const;
    float factor;  // bytes per value
};

// The order RPM, amplitude, XY is fixed: the index selects the weight in ChooseRates and the entry
// of rates that ConfigModuleDataRate reads.
const RateLimits kRateChannels[3] = {
    {&Wren::CBalConfiguration::GetPlane1MaxRPMDataRate, &Wren::CBalConfiguration::GetPlane2MaxRPMDataRate, 8.0F},
    {&Wren::CBalConfiguration::GetPlane1MaxUnbalanceAmplitudeDatarate,
     &Wren::CBalConfiguration::GetPlane2MaxUnbalanceAmplitudeDatarate, 8.0F},
    {&Wren::CBalConfiguration::GetPlane1MaxXYDatarate, &Wren::CBalConfiguration::GetPlane2MaxXYDatarate, 10.0F},
};

}  // namespace

BEGIN_MESSAGE_MAP(CPBAModule, CDeviceModule)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPBAModule::CPBAModule(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kPbaTraits, address, name)
{
    // The protocol consists of three state machines, each with its own time-out and retry count,
    // so all three are set.
    CModuleStates::SetTimeout(500);
    CModuleStates::SetRetries(3);
    CSetStates::SetTimeout(500);
    CSetStates::SetRetries(3);
    CCommonStates::SetTimeout(500);
    CCommonStates::SetRetries(3);
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    FillMenuTable();
    UpdateMenuTexts();
    CreateTile(parent);
    // Comes last because SelectPage builds views and ends in UpdateMenu, which works on the menus
    // filled above.
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CPBAModule::~CPBAModule()
{
    // The window is destroyed while the object is still a complete CPBAModule; left to the CWnd
    // destructor, this would happen after the overrides of this class are gone. The IsWindow test
    // covers a handle whose window no longer exists.
    if (CWnd::m_hWnd != nullptr && ::IsWindow(CWnd::m_hWnd))
        DestroyWindow();
}

BOOL CPBAModule::OnEraseBkgnd(CDC* /*dc*/)
{
    // TRUE tells Windows that the background is done, so the default erasing does not run.
    return TRUE;
}

int CPBAModule::SendDataToModule(const BYTE* data, UINT length)
{
    ::SendRawData(data, static_cast<int>(length));
    // Success is reported whatever became of the sending.
    return 1;
}

// --- Start-up chain and telegrams ----------------------------------------------------------------

void CPBAModule::StartChain()
{
    // The step is set before the query goes out, so the answer finds the chain at the right place.
    // The steps run minimum, maximum, current, active set, which is 0, 2, 1, 4 in numbers: compare
    // them for equality, not by size.
    m_nStartupState = kAskedMinimum;
    const int sent = QueryMinBalConfiguration();
    LOG_ASSERT(::Tarvos::g_pLogTarvos, sent != 0, "QueryMinBalConfiguration() failed!");
}

void CPBAModule::SendFirstRequests()
{
    AttachToModule(CWnd::m_hWnd, static_cast<BYTE>(m_nAddress));
    m_bAlive = 1;
    StartChain();
}

void CPBAModule::OnBackOnlineAsked()
{
    // Going back to the first step also stops rate changes, since ConfigModuleDataRate returns 0
    // until the limits and the active set have been asked for again.
    StartChain();
}

void CPBAModule::OnChainDoneTick()
{
    if (m_nStartupState == kAskedActiveSet)
        DecayRateAttempts();
}

void CPBAModule::ToProtocol(const BYTE* slot, LPARAM length)
{
    // Without this test a slot shorter than kTelegram would give a negative difference, which the
    // cast to UINT turns into a huge length: -1 becomes 4294967295.
    if (length <= kTelegram)
        return;
    PutReceivedModuleData(slot + kTelegram, static_cast<UINT>(length - kTelegram));
}

void CPBAModule::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

void CPBAModule::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    ToProtocol(slot, length);
}

void CPBAModule::OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnQueryMinBalConfiguration(reason, configuration);
    if (!Taken(reason) || configuration == nullptr)
        return;
    m_MinBalConfiguration = *configuration;
    // The limits are refreshed by each valid answer, but only the one awaited in this step moves
    // the chain on, so a repeated answer does not send the next query twice.
    if (m_nStartupState == kAskedMinimum) {
        m_nStartupState = kAskedMaximum;
        QueryMaxBalConfiguration();
    }
}

void CPBAModule::OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnMaxQueryBalConfiguration(reason, configuration);
    if (!Taken(reason) || configuration == nullptr)
        return;
    m_MaxBalConfiguration = *configuration;
    if (m_nStartupState == kAskedMaximum) {
        m_nStartupState = kAskedConfiguration;
        QueryBalConfiguration();
    }
}

void CPBAModule::OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnBalConfiguration(reason, configuration);
    if (!Taken(reason) || configuration == nullptr)
        return;
    m_BalConfiguration = *configuration;
    // Runs before the step changes, so the answer that belongs to the chain passes false; only
    // configurations arriving after the chain is through pass true.
    GuardRateConfiguration(m_nStartupState == kAskedActiveSet);
    if (m_nStartupState == kAskedConfiguration) {
        m_nStartupState = kAskedActiveSet;
        QueryActiveSet();
    }
}

void CPBAModule::OnSetRequest(int reason, const Wren::CSet* set)
{
    CSetStates::OnSetRequest(reason, set);
    if (!Taken(reason) || set == nullptr)
        return;
    const Wren::CSetParams* params = set->FindSetParams();
    LOG_ASSERT(::Tarvos::g_pLogTarvos, params != nullptr, "need set params for bal mode!");
    // A set without parameters is logged and dropped, and the previous mode stays in force.
    if (params == nullptr)
        return;
    m_nSetMode = params->GetMode();
    UpdateMenu();
    m_settings[0] = 0;
    // In the chain this answer arrives with the step already at kAskedActiveSet, so the guard gets
    // true here, with the mode that decides which plane needs its rates.
    GuardRateConfiguration(m_nStartupState == kAskedActiveSet);
}

void CPBAModule::OnModuleState(int reason, const Wren::CModuleStateResponse* state)
{
    CModuleStates::OnModuleState(reason, state);
    if (!Taken(reason) || state == nullptr)
        return;
    // The bit is set or cleared in all menus at once, so the lock also holds after a change of
    // menu.
    SetKeyBitInMenus(0, kMenuCount - 1, 0, kSoftkeyCount - 1, kDeviceLockBit, state->GetUILocked() != 0);
    PostModuleChanged();
}

// --- Data rates ----------------------------------------------------------------------------------

void CPBAModule::ChooseRates(int rates[3]) const
{
    const std::array<int, 4> weight = ViewWeightMaxima();
    CSystemConfiguration* list = ModuleList();
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    const float available = static_cast<float>(::GetDataRate() - kAvailablePerModule * modules);
    // A total weight of 0 is replaced by 1 to avoid dividing by zero.
    const float total = static_cast<float>(m_nTotalWeight != 0 ? m_nTotalWeight : 1);
    for (int c = 0; c < 3; ++c) {
        // Each channel gets its share of the available bytes by weight. With weight 2 of 8 and
        // 4000 bytes available the budget is 1000: for RPM, 8 bytes at 100 per second need 800 and
        // at 200 need 1600, so index 8 is the highest that fits.
        int budget = static_cast<int>(static_cast<float>(weight[c]) / total * available);
        // A budget of 5 still pays for index 1 in each channel, as 0.5 per second costs 4 or 5
        // bytes, so a channel without weight is not forced to 0.
        if (budget == 0)
            budget = 5;
        const RateLimits& limits = kRateChannels[c];
        rates[c] = 0;
        // Indices rise, so the last hit is the highest rate that fits. Both planes must allow it
        // because the same index may be written to both; if none fits, 0 remains.
        for (int i = 0; i <= kPbaHighestRate; ++i) {
            const auto within = [&](BYTE (Wren::CBalConfiguration::*get)() const) {
                return (m_MinBalConfiguration.*get)() <= i && i <= (m_MaxBalConfiguration.*get)();
            };
            if (static_cast<float>(budget) >= limits.factor * m_fDataRateTable[i] && within(limits.plane1) &&
                within(limits.plane2))
                rates[c] = i;
        }
    }
}

int CPBAModule::ConfigModuleDataRate(int force)
{
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    // force overrides only the address condition; an unfinished chain, a data rate of -1 or
    // used-up attempts still stop the request.
    if (m_nStartupState != kAskedActiveSet || ::GetDataRate() == -1 || m_nRateSends >= kMaxRateSends ||
        (m_bRateDisabled && !force))
        return 0;
    int rates[3] = {0, 0, 0};
    ChooseRates(rates);
    const auto rpm = static_cast<BYTE>(rates[0]);
    const auto amplitude = static_cast<BYTE>(rates[1]);
    const auto xy = static_cast<BYTE>(rates[2]);
    const auto idle = static_cast<BYTE>(kIdleRate);
    // Starting from the device's present configuration keeps the fields not set below and makes
    // the comparison further down meaningful.
    Wren::CBalConfiguration wanted = m_BalConfiguration;
    const auto setRpmAmplitude = [&wanted](BYTE rpm1, BYTE amplitude1, BYTE rpm2, BYTE amplitude2) {
        wanted.SetPlane1MaxRPMDataRate(rpm1);
        wanted.SetPlane1MaxUnbalanceAmplitudeDatarate(amplitude1);
        wanted.SetPlane2MaxRPMDataRate(rpm2);
        wanted.SetPlane2MaxUnbalanceAmplitudeDatarate(amplitude2);
    };
    // Pages above 100 show the pre-balancing, which needs XY data of the planes its variant
    // covers; everything else idles. Variant 1 gives plane 1 index 5 and plane 2 the computed XY
    // rate.
    if (m_nPage > 100) {
        setRpmAmplitude(idle, idle, idle, idle);
        switch (m_nPrebalancingVariant) {
        case 0:
            wanted.SetPlane1MaxXYDatarate(xy);
            wanted.SetPlane2MaxXYDatarate(idle);
            break;
        case 1:
            wanted.SetPlane1MaxXYDatarate(idle);
            wanted.SetPlane2MaxXYDatarate(xy);
            break;
        case 2:
            wanted.SetPlane1MaxXYDatarate(xy);
            wanted.SetPlane2MaxXYDatarate(xy);
            break;
        default:
            LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
            break;
        }
    } else {
        // On all other pages XY idles, and the mode of the active set decides which plane gets the
        // computed RPM and amplitude rates.
        wanted.SetPlane1MaxXYDatarate(idle);
        wanted.SetPlane2MaxXYDatarate(idle);
        switch (m_nSetMode) {
        case Wren::CSetParams::eNothing:
            setRpmAmplitude(idle, idle, idle, idle);
            break;
        case Wren::CSetParams::ePlane1:
            setRpmAmplitude(rpm, amplitude, idle, idle);
            break;
        case Wren::CSetParams::ePlane2:
            setRpmAmplitude(idle, idle, rpm, amplitude);
            break;
        case Wren::CSetParams::eBothIndependent:
        case Wren::CSetParams::eTwoPlane:
            setRpmAmplitude(rpm, amplitude, rpm, amplitude);
            break;
        default:
            LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
            break;
        }
    }
    // This ends the cycle of request, answer and guard: once the device reports the wanted rates,
    // nothing more is sent.
    if (wanted == m_BalConfiguration)
        return 0;
    // While a request of the common machine is open nothing is sent and nothing counts: the answer
    // to an open configuration request comes back through OnBalConfiguration, whose guard sends
    // what the screen wants then. Asking the busy machine would only log its refusal.
    if (CCommonStates::GetState() != CCommonStates::kIdleState)
        return 0;
    return SetBalConfiguration(wanted) != 0 ? 1 : 0;
}

// --- Screens -------------------------------------------------------------------------------------

void CPBAModule::SelectPage(int page, int save)
{
    // Has to come before RemoveAllViews, after which there are no views left to save.
    if (save)
        SaveViews();
    // A new page starts with its full number of rate attempts.
    m_nRateSends = 0;
    const int previous = m_nPage;
    RemoveAllViews();
    if (page >= 0 && page <= kLastFreeScreen) {
        if (m_nMenu >= 1)
            m_nMenu = 0;
        LoadFreeScreenViews(page, previous);
    } else if (m_bSelected && (page == 100 || page == 110)) {
        CModuleView* view = nullptr;
        if (page == 100) {
            m_nMenu = kMenuSettings;
            view = CreatePlacedView("planebal.dll", m_nAddress);
        } else {
            m_nMenu = kMenuPrebalancing;
            CTarvosControlInterface* control = GetControl();
            const LPARAM level = control != nullptr ? (control->GetValidAccessLevel() & 0xFF000000) : 0;
            // The init word packs the access level into the top byte, the module kind into bits 16
            // to 23 and the variant into the low byte: level 0x02000000 with variant 1 gives
            // 0x02090001.
            const LPARAM initWord = level | kModuleKind << 16 | (m_nPrebalancingVariant & 0xFF);
            view = CreatePlacedView("trimguide.dll", m_nAddress, true, initWord);
        }
        if (view != nullptr) {
            PlaceFullScreen(view);
            SelectView(view);
            m_pActiveView = view->m_pWnd;
        }
    }
    // Must be set before the calls below, because ConfigModuleDataRate chooses between XY and RPM
    // rates by m_nPage. It is set even if no view could be built.
    m_nPage = page;
    UpdateMenu();
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
}
