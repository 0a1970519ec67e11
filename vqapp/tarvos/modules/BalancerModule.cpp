/*
 * Keeps a balancer module in step with its device: telegrams come in, and key codes, captions, key
 * locks, the current menu and the data rates follow from them. SendFirstRequests starts a chain of
 * configuration requests that OnSetTelegram moves on with each expected answer, and the data rates
 * can be set once that chain is done. OnStateTelegram compares a new state with the stored one and
 * changes the menu table that FillMenuTable built in the constructor. What differs between the
 * balancer classes is read from m_codes. The partner address and the two-plane flag, learned from
 * telegrams, decide in OnModuleIdentified which pre-balancing the main menu offers.
 */
#include "vqapp/tarvos/modules/BalancerModule.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <cstring>

namespace {

// Slot offsets (the slot index is at 0).
constexpr LPARAM kReceiver = static_cast<LPARAM>(Devlink::kMessageReceiverOffset);
// A state telegram carries its state, a reserved byte, the flags and two status bytes.
constexpr LPARAM kStateTelegramLength = 11;
// The rates end at slot[11], so a slot of 12 bytes is the least that can be read.
constexpr LPARAM kConfigurationLength = 12;
constexpr size_t kSetBytesOffset = 7;

// Receiver 0 and addresses from 100 up count as meant for a PC; telegrams between other modules
// fail this test.
bool AddressedToPc(BYTE receiver)
{
    return receiver == 0 || receiver >= 100;
}

// Gives 0, the new pre-balancing, when the store cannot be opened or has no entry. It is read in
// the constructor, so a changed setting reaches a module when it is next created.
int ReadOldPrebalancingSetting()
{
    CVQXMLConfig store;
    if (store.Open() == 0)
        return 0;
    return store.GetInt("system_4700", "UseOldPrebalancing", 0) != 0 ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBalancerModule, CDeviceModule)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBalancerModule::CBalancerModule(const Codes& codes, CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(codes.traits, address, name), m_codes(codes), m_trace(address)
{
    // The setting comes first because both the codes and the captions are chosen by it, and the
    // codes come before the captions because UpdateMenuTexts reads them.
    m_bUseOldPrebalancing = ReadOldPrebalancingSetting();
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    FillMenuTable();
    UpdateMenuTexts();
    OnModuleIdentified();
    CreateTile(parent);
    // A negative page means that none is to be selected.
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CBalancerModule::~CBalancerModule()
{
    // The window is destroyed while this class's part of the object still exists, so messages sent
    // during the destruction still find its handlers.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CBalancerModule::OnEraseBkgnd(CDC* /*dc*/)
{
    // Reports the background as erased, which prevents flicker; the painting therefore has to
    // cover the whole area itself.
    return TRUE;
}

void CBalancerModule::SendState(int address, BYTE state, BYTE parameter)
{
    const BYTE data[] = {state, parameter};
    ::SendData(ModuleTelegram::kModuleState, address, data, 2);
}

void CBalancerModule::SendStateToPartner(BYTE state)
{
    // 0 names no partner and 255 one whose address is not known yet: neither is a module.
    if (PartnerKnown())
        SendState(m_nPartnerAddress, state, 0);
}

void CBalancerModule::SendFirstRequests()
{
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, nullptr, 0);
    // Just step 0 is requested here. The later steps are driven by the answers in OnSetTelegram.
    SendChainStep(0);
}

// No further telegram may come to complete the pending trace line, so it is written out now.
void CBalancerModule::OnWentOffline()
{
    m_trace.FlushPendingLine();
}

void CBalancerModule::OnBackOnline()
{
    m_trace.WriteNewLine();
    // The new pre-balancing page is initialised again after an interruption, for classes that ask
    // for it. It gets the module address and the valid access level, or 0 without a control.
    if (m_codes.reactivatePrebalancing && m_nPage == 110 && !m_bUseOldPrebalancing && m_pActiveView != nullptr) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_INFO, "re-activating prebalancing...");
        CTarvosControlInterface* control = GetControl();
        m_pActiveView->PostMessage(WM_INITWINDOW, static_cast<WPARAM>(m_nAddress),
                                   control != nullptr ? control->GetValidAccessLevel() : 0);
    }
}

void CBalancerModule::OnKeyRepeat()
{
    SendState(m_nAddress, 5, static_cast<BYTE>(m_nHeldKey));
}

// --- Configuration and set telegrams -------------------------------------------------------------

void CBalancerModule::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    const BYTE command = slot[Devlink::kMessageTelegramOffset];
    // Guarantees the reads up to slot[11] below. It also keeps the subtraction of kSetBytesOffset
    // positive: at least 5 set bytes are left.
    if (length < kConfigurationLength)
        return;
    if (command == ModuleTelegram::kSets) {
        // Set 0 is the one requested after sub code 4; other sets are ignored.
        if (slot[kData] != 0)
            return;
        const size_t available = static_cast<size_t>(length) - kSetBytesOffset;
        // Limited both by what arrived and by the size of m_settings. A short telegram leaves the
        // later settings as they were.
        const size_t count = std::min<size_t>(available, kModuleSettingsSize);
        std::memcpy(m_settings, slot + kSetBytesOffset, count);
        // Set bytes beyond the telegram are not there to read.
        m_bTwoPlane = available > 13 && (slot[kSetBytesOffset + 13] & 0xF0) != 0 ? 1 : 0;
        // Set byte 16 exists from a slot length of 24 on. Its upper half is kept in place, so 0x35
        // gives 0x30.
        m_nSetByte16High = available > 16 ? static_cast<BYTE>(slot[kSetBytesOffset + 16] & 0xF0) : 0;
        // The two-plane flag may have changed, and the pre-balancing key depends on it.
        OnModuleIdentified();
        return;
    }
    if (command != ModuleTelegram::kConfiguration)
        return;
    const BYTE subCode = slot[kData];
    // The chain asks in the order 1, 0, 3, 4: lowest rates, current configuration, highest rates,
    // partner. AdvanceChain is given the step that the answer belongs to, 0 to 3.
    switch (subCode) {
    case 1:
        for (int c = 0; c < 3; ++c)
            m_nRateMin[c] = slot[9 + c];
        AdvanceChain(0);
        break;
    case 0:
        m_bRateUnconfirmed = 0;
        // Low byte first: 0x34 and 0x12 give 0x1234. ConfigModuleDataRate sends the word back in
        // the same order.
        m_wConfig = static_cast<WORD>(slot[7] | slot[8] << 8);
        for (int c = 0; c < 3; ++c)
            m_nRateCur[c] = slot[9 + c];
        // The class's own part runs after the common fields are stored, so it can use them.
        OnCurrentConfiguration(slot);
        AdvanceChain(1);
        break;
    case 3:
        for (int c = 0; c < 3; ++c)
            m_nRateMax[c] = slot[9 + c];
        AdvanceChain(2);
        break;
    case 4:
        if (slot[10] != m_nPartnerAddress) {
            m_nPartnerAddress = slot[10];
            OnModuleIdentified();
            PostModuleChanged();
        }
        // The set is requested just when the chain is waiting for this answer; a partner telegram
        // at another time updates the address without a new request.
        if (m_nConfigStep == 3) {
            AdvanceChain(3);
            const BYTE activeSet[] = {0};
            ::SendData(ModuleTelegram::kSets, m_nAddress, activeSet, 1);
        }
        break;
    default:
        break;
    }
    // Stands after the switch so that it sees the chain step this telegram has just completed.
    GuardRateConfiguration(ChainDone());
    // Sub codes with 8 in the low half and the top bit clear, such as 0x08 or 0x18 but not 0x88,
    // refresh the identity.
    if ((subCode & 0x0F) == 8 && (subCode & 0x80) == 0 && AddressedToPc(slot[kReceiver]))
        OnModuleIdentified();
}

// --- State telegrams -----------------------------------------------------------------------------

CString CBalancerModule::AutoBalCaption(bool start, bool twoLevel) const
{
    // The caption names what the key will do, not what the device is doing: start is true while
    // the device can be started.
    if (twoLevel)
        return GetText(start ? "START_2LEVEL_AUTO_BAL" : "STOP_2LEVEL_AUTO_BAL");
    return GetText(start ? "START_AUTO_BAL" : "STOP_AUTO_BAL");
}

// Brings the menus in line with the reported state. The steps collect in changed whether something
// visible was altered, so that the tile and pages are told once at the end.
void CBalancerModule::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != ModuleTelegram::kModuleState)
        return;
    // Traced before the checks below, so short telegrams and those for other receivers are
    // recorded too. The length is held at 0 or more.
    m_trace.PutModuleData(slot + kData, static_cast<int>(std::max<LPARAM>(length - kData, 0)));
    // The handler reads the state, the flags and both status bytes: a shorter telegram is
    // ignored rather than read past its end.
    if (length < kStateTelegramLength || !AddressedToPc(slot[kReceiver]))
        return;
    // m_nModuleState is overwritten near the end; until then previous tells which state is being
    // left.
    const int previous = m_nModuleState;
    const int state = slot[kData];
    const int flags = slot[8];
    const bool twoLevel = m_codes.twoLevelCaptions && TwoLevelCaptions();
    constexpr int kOperator = 0x01000000;
    bool changed = false;
    constexpr int kLocked = kStateDisableBit;
    // Acts just when state 3 or 6 is being left, and gives key 2 its start function back. It
    // clears the lock flag without unlocking keys; the caller or LockKeysByState does that.
    const auto startNpos = [&] {
        if (!m_codes.nPosition || (previous != 3 && previous != 6))
            return;
        // SetKey stands on the left of || on purpose: with changed first, a true value would skip
        // the call and leave the key as it was.
        changed = SetKey(kMenuMain, 2, 0x100101D, GetText("START_NPOS")) || changed;
        m_bMainKeysLocked = 0;
    };
    const auto menuTo = [&](int menu) {
        changed = changed || m_nMenu != menu;
        m_nMenu = menu;
    };

    // Must come before the switch: when state 8 is reported again, case 8 puts the stop code back.
    if (previous == 8)
        changed = SetKey(kMenuSpectrum, 6, m_codes.spectrumStart, GetText("ZUV_SPECTRUM_START")) || changed;
    // Outside the manual states 4 and 5 a repeat still running would keep sending state 5.
    if (state != 4 && state != 5)
        StopKeyRepeat();
    switch (state) {
    case 1:
        // With flag 0x80 set LockKeysByState locks the keys, so unlocking waits until a telegram
        // arrives without it.
        if ((flags & 0x80) == 0 && m_bMainKeysLocked) {
            changed = SetKeyBit(kMenuMain, 0, 5, kLocked, false) || changed;
            m_bMainKeysLocked = 0;
        }
        if (previous != 1)
            changed = SetKey(kMenuMain, 0, kOperator | m_codes.startAuto, AutoBalCaption(true, twoLevel)) || changed;
        startNpos();
        if (m_nMenu == kMenuManual)
            menuTo(kMenuMain);
        break;
    case 2:
    case 10:
        // Called before the lock test on purpose. In states 3 and 6 key 2 stays usable; clearing
        // the flag here makes the block below lock keys 1 to 5 afresh, key 2 included. Key 0 is
        // then freed, as it stops the run.
        startNpos();
        if ((flags & 0x80) == 0) {
            if (!m_bMainKeysLocked) {
                changed = SetKeyBit(kMenuMain, 1, 5, kLocked, true) || changed;
                m_bMainKeysLocked = 1;
            }
            changed = SetKeyBit(kMenuMain, 0, 0, kLocked, false) || changed;
        }
        if (previous != state)
            changed = SetKey(kMenuMain, 0, kOperator | m_codes.stopAuto, AutoBalCaption(false, twoLevel)) || changed;
        if (m_nMenu == kMenuManual || m_nMenu == kMenuSpecial)
            menuTo(kMenuMain);
        break;
    case 3:
    case 6: {
        if (m_codes.nPosition) {
            const bool end = flags == 5 || flags == 6;
            changed = SetKey(kMenuMain, 2, 0x100101E, GetText(end ? "END_NPOS" : "STOP_NPOS")) || changed;
            // Remembered for UpdateMenuTexts, which has no telegram at hand when the language
            // changes.
            m_bNposEnd = end ? 1 : 0;
        }
        // Key 2 is missing from the list because it carries the stop function during this run.
        for (int key : {0, 1, 3, 4, 5})
            changed = SetKeyBit(kMenuMain, key, key, kLocked, true) || changed;
        m_bMainKeysLocked = 1;
        if (m_nMenu == kMenuManual || m_nMenu == kMenuSpecial)
            menuTo(kMenuMain);
        break;
    }
    case 4:
    case 5:
        startNpos();
        if (m_nMenu == kMenuMain || m_nMenu == kMenuSpecial)
            menuTo(kMenuManual);
        break;
    case 8:
        changed = SetKey(kMenuSpectrum, 6, m_codes.spectrumStop, GetText("ZUV_SPECTRUM_STOP")) || changed;
        break;
    default:
        break;
    }
    // Runs after the switch, since it relies on the m_bMainKeysLocked set there. While page 120 is
    // shown these locks are left as they are.
    if (m_nPage != 120)
        changed = LockKeysByState(state, flags, previous) || changed;
    // The four bytes are packed with the state lowest: state 3, flags 5 and status bytes 0x10 and
    // 0x20 give 0x20100503.
    m_nStateWord = state | flags << 8 | slot[9] << 16 | slot[10] << 24;
    m_nModuleState = state;
    // For these flags key 0 shows the start caption whatever the state; its code is not altered.
    if (flags == 2 || flags == 3 || flags == 4) {
        m_strMenuCaption[kMenuMain][0] = AutoBalCaption(true, twoLevel);
        changed = true;
    }
    if (changed)
        PostModuleChanged();
}

// Locks the keys of the whole table while flag 0x80 or state 9 is reported, and releases them
// afterwards. Returns true when it has set or cleared locks.
bool CBalancerModule::LockKeysByState(int state, int flags, int previous)
{
    if ((flags & 0x80) != 0 || state == 9) {
        SetKeyBitInMenus(0, kMenuCount - 1, 0, 6, kStateDisableBit, true);
        m_bAllKeysDisabled = 1;
        return true;
    }
    // Nothing to release: no general lock was in force and the state is the same.
    if (!m_bAllKeysDisabled && state == previous)
        return false;
    // Keys 0..5 of the main menu stay locked during a run; the old pre-balancing menus 3..12
    // keep their own locks.
    SetKeyBit(kMenuMain, m_bMainKeysLocked ? 6 : 0, 6, kStateDisableBit, false);
    if (m_bUseOldPrebalancing) {
        SetKeyBitInMenus(1, 2, 0, 6, kStateDisableBit, false);
        SetKeyBitInMenus(13, kMenuCount - 1, 0, 6, kStateDisableBit, false);
    } else {
        SetKeyBitInMenus(1, kMenuCount - 1, 0, 6, kStateDisableBit, false);
    }
    m_bAllKeysDisabled = 0;
    return true;
}

// --- Data rates ----------------------------------------------------------------------------------

int CBalancerModule::ConfigModuleDataRate(int force)
{
    // Chooses a rate index for each of three channels from the views' weights and sends them if
    // they differ from the current ones. Returns 1 when a telegram was sent, otherwise 0. The
    // force argument lifts just the restriction to the rate-configuring PC, not the need for a
    // finished chain, a known bus rate and remaining send attempts.
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    const int busRate = ::GetDataRate();
    if (!ChainDone() || busRate == -1 || m_nRateSends >= kMaxRateSends || (m_bRateDisabled && !force))
        return 0;
    std::array<int, 4> weight = ViewWeightMaxima();
    // In state 7 the class's raised weights act as lower limits.
    if (m_nModuleState == 7) {
        for (int c = 0; c < 3; ++c)
            weight[c] = std::max(weight[c], m_codes.raisedWeights[c]);
    }
    CSystemConfiguration* list = ModuleList();
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    const float available = static_cast<float>(busRate - kAvailablePerModule * modules);
    // At least 1, so the division below is defined when no view has a weight.
    const float total = static_cast<float>(std::max(1, m_nTotalWeight));
    for (int c = 0; c < 3; ++c) {
        const float factor = c == 2 ? 10.0F : 8.0F;
        // The channel's share of the free bus rate: weight 2 of a total of 8 with 4000 available
        // gives 1000.
        int budget = static_cast<int>(static_cast<float>(weight[c]) / total * available);
        // A channel without a share still gets a modest rate. If index 5 is outside the module's
        // limits, the entry just above the lowest index is used, provided it lies within the 12
        // entries. A rate of 5.0 gives a budget of 40.
        if (budget == 0) {
            const int min = m_nRateMin[c];
            float rate = c == 2 ? 10.0F : 5.0F;
            if ((min > 5 || m_nRateMax[c] < 5) && min + 1 >= 0 && min + 1 < 12)
                rate = m_fRateTable[min + 1];
            budget = static_cast<int>(rate * 8.0F + 0.5F);
        }
        // Takes the highest index from 10 down that the budget covers and the module's limits
        // allow. A budget of 1000 covers table values up to 125 on the first two channels and up
        // to 100 on the third. If none fits, m_nRateNew keeps its former value.
        for (int i = 10; i >= 0; --i) {
            if (static_cast<float>(budget) >= m_fRateTable[i] * factor && m_nRateMin[c] <= i && i <= m_nRateMax[c]) {
                m_nRateNew[c] = i;
                break;
            }
        }
    }
    // Equal rates need no telegram.
    if (std::equal(std::begin(m_nRateNew), std::end(m_nRateNew), std::begin(m_nRateCur)))
        return 0;
    // Laid out like the answer with sub code 0: the configuration word goes back unchanged,
    // followed by the three new indices.
    SendRateTelegram({0, static_cast<BYTE>(m_wConfig & 0xFF), static_cast<BYTE>(m_wConfig >> 8),
                      static_cast<BYTE>(m_nRateNew[0]), static_cast<BYTE>(m_nRateNew[1]),
                      static_cast<BYTE>(m_nRateNew[2]), 0, 0, 0, 0, 0});
    return 1;
}

void CBalancerModule::GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4,
                                         CModuleView* /*view*/)
{
    double* rates[] = {rate1, rate2, rate3};
    for (int c = 0; c < 3; ++c) {
        // Null pointers are allowed, and an index outside the table leaves the caller's value
        // untouched.
        if (rates[c] != nullptr && m_nRateCur[c] >= 0 && m_nRateCur[c] <= 11)
            *rates[c] = m_fRateTable[m_nRateCur[c]];
    }
    if (rate4 != nullptr)
        *rate4 = 0;
}

// --- Identity ------------------------------------------------------------------------------------

void CBalancerModule::OnModuleIdentified()
{
    constexpr int kOperator = 0x01000000;
    // A reference into the menu table, so the assignments below change the key itself.
    int& prebalancing = m_nMenuCode[kMenuMain][3];
    // While the partner is unknown the flag bits are reset, locks included. This comes before keep
    // is read, so no old lock is carried over.
    if (m_nPartnerAddress == -1)
        prebalancing = (prebalancing & 0xFFFFFF) | kOperator;
    const int keep = m_codes.keepPrebalancingLock ? (prebalancing & kStateDisableBit) : 0;
    // Without a partner, or with a single plane, the plain pre-balancing is offered; otherwise the
    // two-plane one. The code word is rebuilt at each call, and of its locks at most the state
    // lock survives.
    if (m_nPartnerAddress == 0 || !m_bTwoPlane) {
        prebalancing = keep | kOperator | m_codes.prebalancing;
        m_strMenuCaption[kMenuMain][3] = GetText("MENU_PREBALANCING", "ZUV_PREBAL");
    } else {
        prebalancing = keep | kOperator | m_codes.prebalancingTwoPlanes;
        m_strMenuCaption[kMenuMain][3] = GetText("MENU_PREBALANCING_2LEVEL", "2LEVEL_PRE_BAL");
    }
    m_nMenuCode[kMenuSpecial][1] = kOperator | 0x15;
    if (m_codes.twoLevelCaptions && m_nPartnerAddress >= 0)
        m_strMenuCaption[kMenuMain][0] =
            AutoBalCaption((m_nMenuCode[kMenuMain][0] & 0xFFFFFF) == m_codes.startAuto, TwoLevelCaptions());
    // The two-plane key also needs a partner in the module list that has the expected type and is
    // not this module itself. If that fails, extra flag bits go into the high byte; the code in
    // the lower three bytes stays the same. Before the tile has a window this test is skipped.
    if (m_hWnd != nullptr && (prebalancing & 0xFFFFFF) == m_codes.prebalancingTwoPlanes) {
        CSystemConfiguration* list = ModuleList();
        CModule* partner = list != nullptr ? list->FindModule(m_nPartnerAddress) : nullptr;
        if (partner == nullptr || (m_bTwoPlane && (partner->m_nModuleType != m_codes.partnerType || partner == this)))
            prebalancing |= 0x06000000;
    }
    PostModuleChanged();
}

int CBalancerModule::GetHelpContext()
{
    return m_nMenu == kMenuManual ? m_codes.helpContext + 2 : m_codes.helpContext;
}

// Turns a pre-balancing step into the menu number that SetCurrentMenu expects, or -1 for a module
// that is no balancer. Step 2 gives 5 with the old set; with the new set it gives 6, which
// SetCurrentMenu maps to 17.
int PrebalancingMenuFor(const CModule& module, int n)
{
    if (const auto* balancer = dynamic_cast<const CBalancerModule*>(&module))
        return n + (balancer->UseOldPrebalancing() ? 3 : 4);
    return -1;
}
