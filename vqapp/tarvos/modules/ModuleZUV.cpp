#include "vqapp/tarvos/modules/ModuleZUV.h"

#include "vqapp/tarvos/modules/SystemConfiguration.h"
#include "vqapp/tarvos/modules/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/TarvosLog.h"
#include "vqapp/tarvos/modules/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kStateCommand = 8;
constexpr BYTE kSetCommand = 16;
constexpr BYTE kConfigurationCommand = 17;
constexpr int kRateConfiguringAddress = 100;  // the PC address that configures rates on its own
constexpr int kAvailablePerModule = 170;      // bytes per second kept back for every module

const CDeviceModule::QueryStep kChain[] = {{kConfigurationCommand, 1},
                                           {kConfigurationCommand, 0},
                                           {kConfigurationCommand, 3},
                                           {kConfigurationCommand, 4}};

const CDeviceModule::Traits kTraits = {ModuleType_ZUV,
                                       1,
                                       CModuleZUV::kMenuCount,
                                       Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                       CModuleZUV::kWatchdogMs,
                                       CModuleZUV::kRepeatTimer,
                                       CModuleZUV::kRepeatMs,
                                       kChain,
                                       sizeof kChain / sizeof kChain[0],
                                       3};

// Slot offsets (the slot index is at 0).
constexpr LPARAM kSender = 4;
constexpr LPARAM kReceiver = 5;
constexpr LPARAM kData = 6;
// A state telegram carries its state, a reserved byte, the flags and two status bytes.
constexpr LPARAM kStateTelegramLength = 11;
constexpr LPARAM kConfigurationLength = 12;
constexpr size_t kSetBytesOffset = 7;

bool AddressedToPc(BYTE receiver)
{
    return receiver == 0 || receiver >= 100;
}

int ReadOldPrebalancingSetting()
{
    CVQXMLConfig store;
    if (store.Open() == 0)
        return 0;
    return store.GetInt("system_4700", "UseOldPrebalancing", 0) != 0 ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CModuleZUV, CDeviceModule)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CModuleZUV::CModuleZUV(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kTraits, address, name)
{
    m_bUseOldPrebalancing = ReadOldPrebalancingSetting();
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    FillMenuTable();
    UpdateMenuTexts();
    OnModuleIdentified();
    CreateTile(parent);
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CModuleZUV::~CModuleZUV()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CModuleZUV::OnEraseBkgnd(CDC* /*dc*/)
{
    return TRUE;
}

void CModuleZUV::SendState(int address, BYTE state, BYTE parameter)
{
    const BYTE data[] = {state, parameter};
    ::SendData(kStateCommand, address, data, 2);
}

void CModuleZUV::SendStateToPartner(BYTE state)
{
    // 0 names no partner and 255 one whose address is not known yet: neither is a module.
    if (PartnerKnown())
        SendState(m_nPartnerAddress, state, 0);
}

void CModuleZUV::SendFirstRequests()
{
    ::SendData(kStateCommand, m_nAddress, nullptr, 0);
    SendChainStep(0);
}

void CModuleZUV::OnBackOnline()
{
    if (m_nPage == 110 && !m_bUseOldPrebalancing && m_pActiveView != nullptr) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_INFO, "re-activating prebalancing...");
        CTarvosControlInterface* control = GetControl();
        m_pActiveView->PostMessage(WM_INITWINDOW, static_cast<WPARAM>(m_nAddress),
                                   control != nullptr ? control->GetValidAccessLevel() : 0);
    }
}

void CModuleZUV::OnKeyRepeat()
{
    SendState(m_nAddress, 5, static_cast<BYTE>(m_nHeldKey));
}

// --- Configuration and set telegrams -------------------------------------------------------------

void CModuleZUV::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    const BYTE command = slot[Devlink::kMessageTelegramOffset];
    if (length < kConfigurationLength)
        return;
    if (command == kSetCommand) {
        if (slot[kData] != 0)
            return;
        const size_t available = static_cast<size_t>(length) - kSetBytesOffset;
        const size_t count = std::min<size_t>(available, kModuleSettingsSize);
        std::memcpy(m_settings, slot + kSetBytesOffset, count);
        // Set bytes beyond the telegram are not there to read.
        m_bTwoPlane = available > 13 && (slot[kSetBytesOffset + 13] & 0xF0) != 0 ? 1 : 0;
        m_nSetByte16High = available > 16 ? static_cast<BYTE>(slot[kSetBytesOffset + 16] & 0xF0) : 0;
        OnModuleIdentified();
        return;
    }
    if (command != kConfigurationCommand)
        return;
    const BYTE subCode = slot[kData];
    switch (subCode) {
    case 1:
        for (int c = 0; c < 3; ++c)
            m_nRateMin[c] = slot[9 + c];
        AdvanceChain(0);
        break;
    case 0:
        m_bRateUnconfirmed = 0;
        m_wConfig = static_cast<WORD>(slot[7] | slot[8] << 8);
        for (int c = 0; c < 3; ++c)
            m_nRateCur[c] = slot[9 + c];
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
        if (m_nConfigStep == 3) {
            AdvanceChain(3);
            const BYTE activeSet[] = {0};
            ::SendData(kSetCommand, m_nAddress, activeSet, 1);
        }
        break;
    default:
        break;
    }
    GuardRateConfiguration(ChainDone());
    if ((subCode & 0x0F) == 8 && (subCode & 0x80) == 0 && AddressedToPc(slot[kReceiver]))
        OnModuleIdentified();
}

// --- State telegrams -----------------------------------------------------------------------------

CString CModuleZUV::AutoBalCaption(bool start) const
{
    if (TwoLevelCaptions())
        return GetText(start ? "START_2LEVEL_AUTO_BAL" : "STOP_2LEVEL_AUTO_BAL");
    return GetText(start ? "START_AUTO_BAL" : "STOP_AUTO_BAL");
}

void CModuleZUV::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != kStateCommand)
        return;
    // The handler reads the state, the flags and both status bytes: a shorter telegram is
    // ignored rather than read past its end.
    if (length < kStateTelegramLength || !AddressedToPc(slot[kReceiver]))
        return;
    (void)kSender;
    const int previous = m_nModuleState;
    const int state = slot[kData];
    const int flags = slot[8];
    bool changed = false;
    constexpr int kLocked = kStateDisableBit;
    const auto startNpos = [&] {
        changed = SetKey(kMenuMain, 2, 0x100101D, GetText("START_NPOS")) || changed;
        m_bMainKeysLocked = 0;
    };
    const auto menuTo = [&](int menu) {
        changed = changed || m_nMenu != menu;
        m_nMenu = menu;
    };

    if (previous == 8)
        changed = SetKey(kMenuSpectrum, 6, 0x1075, GetText("ZUV_SPECTRUM_START")) || changed;
    if (state != 4 && state != 5)
        StopKeyRepeat();
    switch (state) {
    case 1:
        if ((flags & 0x80) == 0 && m_bMainKeysLocked) {
            changed = SetKeyBit(kMenuMain, 0, 5, kLocked, false) || changed;
            m_bMainKeysLocked = 0;
        }
        if (previous != 1)
            changed = SetKey(kMenuMain, 0, 0x1001003, AutoBalCaption(true)) || changed;
        if (previous == 3 || previous == 6)
            startNpos();
        if (m_nMenu == kMenuManual)
            menuTo(kMenuMain);
        break;
    case 2:
    case 10:
        if (previous == 3 || previous == 6)
            startNpos();
        if ((flags & 0x80) == 0) {
            if (!m_bMainKeysLocked) {
                changed = SetKeyBit(kMenuMain, 1, 5, kLocked, true) || changed;
                m_bMainKeysLocked = 1;
            }
            changed = SetKeyBit(kMenuMain, 0, 0, kLocked, false) || changed;
        }
        if (previous != state)
            changed = SetKey(kMenuMain, 0, 0x1001015, AutoBalCaption(false)) || changed;
        if (m_nMenu == kMenuManual || m_nMenu == kMenuSpecial)
            menuTo(kMenuMain);
        break;
    case 3:
    case 6: {
        const bool end = flags == 5 || flags == 6;
        changed = SetKey(kMenuMain, 2, 0x100101E, GetText(end ? "END_NPOS" : "STOP_NPOS")) || changed;
        m_bNposEnd = end ? 1 : 0;
        for (int key : {0, 1, 3, 4, 5})
            changed = SetKeyBit(kMenuMain, key, key, kLocked, true) || changed;
        m_bMainKeysLocked = 1;
        if (m_nMenu == kMenuManual || m_nMenu == kMenuSpecial)
            menuTo(kMenuMain);
        break;
    }
    case 4:
    case 5:
        if (previous == 3 || previous == 6)
            startNpos();
        if (m_nMenu == kMenuMain || m_nMenu == kMenuSpecial)
            menuTo(kMenuManual);
        break;
    case 8:
        changed = SetKey(kMenuSpectrum, 6, 0x1076, GetText("ZUV_SPECTRUM_STOP")) || changed;
        break;
    default:
        break;
    }
    if (m_nPage != 120)
        changed = LockKeysByState(state, flags, previous) || changed;
    m_nStateWord = state | flags << 8 | slot[9] << 16 | slot[10] << 24;
    m_nModuleState = state;
    if (flags == 2 || flags == 3 || flags == 4) {
        m_strMenuCaption[kMenuMain][0] = AutoBalCaption(true);
        changed = true;
    }
    if (changed)
        PostModuleChanged();
}

bool CModuleZUV::LockKeysByState(int state, int flags, int previous)
{
    if ((flags & 0x80) != 0 || state == 9) {
        SetKeyBitInMenus(0, kMenuCount - 1, 0, 6, kStateDisableBit, true);
        m_bAllKeysDisabled = 1;
        return true;
    }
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

int CModuleZUV::ConfigModuleDataRate(int force)
{
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    const int busRate = ::GetDataRate();
    if (!ChainDone() || busRate == -1 || m_nRateSends >= kMaxRateSends || (m_bRateDisabled && !force))
        return 0;
    int weight[3] = {0, 0, 0};
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        const CModuleView* view = m_viewList.GetNext(pos);
        if (const int* w = GetViewDataRateWeights(view->m_strDLLName)) {
            for (int c = 0; c < 3; ++c)
                weight[c] = std::max(weight[c], w[c]);
        }
    }
    if (m_nModuleState == 7) {
        weight[0] = std::max(weight[0], 10);
        weight[1] = std::max(weight[1], 10);
        weight[2] = std::max(weight[2], 25);
    }
    CSystemConfiguration* list = ModuleList();
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    const float available = static_cast<float>(busRate - kAvailablePerModule * modules);
    const float total = static_cast<float>(std::max(1, m_nTotalWeight));
    for (int c = 0; c < 3; ++c) {
        const float factor = c == 2 ? 10.0F : 8.0F;
        int budget = static_cast<int>(static_cast<float>(weight[c]) / total * available);
        if (budget == 0) {
            const int min = m_nRateMin[c];
            float rate = c == 2 ? 10.0F : 5.0F;
            if ((min > 5 || m_nRateMax[c] < 5) && min + 1 >= 0 && min + 1 < 12)
                rate = m_fRateTable[min + 1];
            budget = static_cast<int>(rate * 8.0F + 0.5F);
        }
        for (int i = 10; i >= 0; --i) {
            if (static_cast<float>(budget) >= m_fRateTable[i] * factor && m_nRateMin[c] <= i && i <= m_nRateMax[c]) {
                m_nRateNew[c] = i;
                break;
            }
        }
    }
    if (std::equal(std::begin(m_nRateNew), std::end(m_nRateNew), std::begin(m_nRateCur)))
        return 0;
    SendRateTelegram({0, static_cast<BYTE>(m_wConfig & 0xFF), static_cast<BYTE>(m_wConfig >> 8),
                      static_cast<BYTE>(m_nRateNew[0]), static_cast<BYTE>(m_nRateNew[1]),
                      static_cast<BYTE>(m_nRateNew[2]), 0, 0, 0, 0, 0});
    return 1;
}

void CModuleZUV::GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* /*view*/)
{
    double* rates[] = {rate1, rate2, rate3};
    for (int c = 0; c < 3; ++c) {
        if (rates[c] != nullptr && m_nRateCur[c] >= 0 && m_nRateCur[c] <= 11)
            *rates[c] = m_fRateTable[m_nRateCur[c]];
    }
    if (rate4 != nullptr)
        *rate4 = 0;
}

// --- Identity ------------------------------------------------------------------------------------

void CModuleZUV::OnModuleIdentified()
{
    int& prebal = m_nMenuCode[kMenuMain][3];
    if (m_nPartnerAddress == -1)
        prebal = (prebal & 0xFFFFFF) | 0x01000000;
    if (m_nPartnerAddress == 0 || !m_bTwoPlane) {
        prebal = 0x1001069;
        m_strMenuCaption[kMenuMain][3] = GetText("MENU_PREBALANCING", "ZUV_PREBAL");
    } else {
        prebal = 0x10010B4;
        m_strMenuCaption[kMenuMain][3] = GetText("MENU_PREBALANCING_2LEVEL", "2LEVEL_PRE_BAL");
    }
    m_nMenuCode[kMenuSpecial][1] = 0x1000015;
    if (m_nPartnerAddress >= 0)
        m_strMenuCaption[kMenuMain][0] = AutoBalCaption((m_nMenuCode[kMenuMain][0] & 0xFFFFFF) == 0x1003);
    if (m_hWnd != nullptr && (prebal & 0xFFFFFF) == 0x10B4) {
        CSystemConfiguration* list = ModuleList();
        CModule* partner = list != nullptr ? list->FindModule(m_nPartnerAddress) : nullptr;
        if (partner == nullptr || (m_bTwoPlane && (partner->m_nModuleType != ModuleType_ZUV || partner == this)))
            prebal |= 0x06000000;
    }
    PostModuleChanged();
}

int CModuleZUV::GetHelpContext()
{
    return m_nMenu == kMenuManual ? 0x11000002 : 0x11000000;
}

int PrebalancingMenuFor(const CModule& module, int n)
{
    if (const auto* zuv = dynamic_cast<const CModuleZUV*>(&module))
        return n + (zuv->UseOldPrebalancing() ? 3 : 4);
    return -1;
}
