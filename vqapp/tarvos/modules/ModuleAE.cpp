/*
 * Turns device telegrams into key states and rate limits, and the pages on screen into rate
 * requests. Configuration replies fill the minimum, current and maximum codes and advance the
 * query chain; ConfigModuleDataRate sends nothing until that chain is done. It shares the buffer
 * m_rateRequest with SendDataTransmissionRequest, so the mode set by the setup screen carries over
 * into later rate requests until a reply with sub-code 0 or OnSetupMenuLeft replaces it. The
 * settings screen stores its graph's configuration in m_nParameter[0], which the rate sharing
 * reads.
 */
#include "vqapp/tarvos/modules/ModuleAE.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Slot offsets: telegram byte n is slot byte n + 3.
constexpr LPARAM kAeStateLength = 11;              // telegram bytes 0..7
constexpr LPARAM kAeConfigurationLength = 12;      // telegram bytes 0..8
constexpr LPARAM kRangeLength = kTelegram + 11;    // the rate codes, telegram bytes 7..10
constexpr LPARAM kCurrentLength = kTelegram + 15;  // up to the mode byte, telegram byte 14
constexpr LPARAM kSetLength = 25;
constexpr BYTE kModeSetup = 49;   // "1"
constexpr BYTE kModeNormal = 51;  // "3"

// The position in this list, not the sub-code, is what OnSetTelegram passes to AdvanceChain:
// sub-code 1 is step 0, sub-code 0 is step 1 and sub-code 3 is step 2. Reordering the rows means
// changing those calls too.
const CDeviceModule::QueryStep kAeChain[] = {
    {ModuleTelegram::kConfiguration, 1}, {ModuleTelegram::kConfiguration, 0}, {ModuleTelegram::kConfiguration, 3}};

const CDeviceModule::Traits kAeTraits = {ModuleType_AE,
                                         8,
                                         CModuleAE::kMenuCount,
                                         Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                         CModuleAE::kWatchdogMs,
                                         CModuleAE::kScrollTimer,
                                         CModuleAE::kScrollMs,
                                         kAeChain,
                                         sizeof kAeChain / sizeof kAeChain[0],
                                         4};
// The order decides which page the quick menu addresses when both are open. IsGraphView reads the
// same list, so a page added here also switches on the view keys of menu 0.
const char* const kAeQuickMenuPages[] = {"emitbasic1.dll", "envview1.dll"};
const CEmissionModule::Values kAeValues = {"START_AE",          "STOP_AE",         "curveeditor.dll",
                                           "emitbasicband.dll", kAeQuickMenuPages, std::size(kAeQuickMenuPages)};

bool IsGraphView(const CModuleView* view)
{
    return std::any_of(std::begin(kAeQuickMenuPages), std::end(kAeQuickMenuPages),
                       [&](const char* page) { return view->m_strDLLName.CompareNoCase(page) == 0; });
}

}  // namespace

CModuleAE::CModuleAE(CWnd* parent, int address, const CString& name, int currentPage)
    : CEmissionModule(kAeTraits, kAeValues, address, name)
{
    // The table must be filled before OpenTile uses it. Both calls stand in this constructor
    // because virtual calls made from the base constructor would not yet reach this class's
    // overrides.
    FillMenuTable();
    OpenTile(parent, currentPage);
}

CModuleAE::~CModuleAE()
{
    // The window goes while the object is still a CModuleAE, so messages sent during its
    // destruction still find this class's overrides.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CModuleAE::SendFirstRequests()
{
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, nullptr, 0);
    // Set 0 is the one OnSetTelegram accepts; replies for other sets are dropped there.
    const BYTE activeSet = 0;
    ::SendData(ModuleTelegram::kSets, m_nAddress, &activeSet, 1);
}

// --- State telegrams -----------------------------------------------------------------------------

void CModuleAE::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != ModuleTelegram::kModuleState || length < kAeStateLength)
        return;
    const BYTE* telegram = slot + kTelegram;
    const int state = telegram[3];
    const bool lockBit = (telegram[5] & 0x80) != 0;
    bool changed = false;
    // State 2 means running and 1 stopped; with any other value the start keys stay as they were.
    if (state == 1 || state == 2)
        changed = ShowRunState(state == 2);
    // FollowLock stands first because || would skip it, and with it the lock, whenever the run
    // state had already changed.
    changed = FollowLock(lockBit) || changed;
    // Packs bytes 7, 6 and 5 above byte 3; byte 4 is left out.
    m_nStateWord = telegram[7] << 24 | telegram[6] << 16 | telegram[5] << 8 | telegram[3];
    m_nModuleState = telegram[3];
    if (changed)
        PostModuleChanged();
}

// --- Configuration and set telegrams -------------------------------------------------------------

void CModuleAE::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    const BYTE* telegram = slot + kTelegram;
    const BYTE command = telegram[0];
    if (command == ModuleTelegram::kSets) {
        if (length < kSetLength || telegram[3] != 0)
            return;
        // The settings begin at telegram byte 4, which is slot byte 7, so length - 7 bytes remain:
        // the shortest accepted slot of 25 bytes gives 18. The smaller of this and the array size
        // keeps the copy within both buffers.
        const size_t count = std::min<size_t>(kModuleSettingsSize, static_cast<size_t>(length) - 7);
        std::memcpy(m_settings, telegram + 4, count);
        m_nSetByte = telegram[5];
        SetKeyBit(6, 4, 4, kStateDisableBit, false);
        SetKeyBit(7, 4, 4, kStateDisableBit, false);
        if (m_nMenu == 6 || m_nMenu == 7)
            PostModuleChanged();
        return;
    }
    if (command != ModuleTelegram::kConfiguration || length < kAeConfigurationLength)
        return;
    const BYTE subCode = telegram[3];
    // Each sub-code is read only as far as the telegram reaches.
    if (subCode == 1 && length >= kRangeLength) {
        for (int c = 0; c < 4; ++c)
            m_nMinRate[c] = telegram[7 + c];
        AdvanceChain(0);
    }
    if (subCode == 0 && length >= kCurrentLength) {
        m_bRateUnconfirmed = 0;
        // Request byte n corresponds to telegram byte n + 3. Taking over the device's own values
        // here lets the next request repeat them instead of overwriting them with zeros.
        std::copy(telegram + 4, telegram + 7, m_rateRequest + 1);
        m_rateRequest[7] = telegram[10];
        m_rateRequest[11] = telegram[14];
        for (int c = 0; c < 4; ++c)
            m_nCurRate[c] = telegram[7 + c];
        AdvanceChain(1);
    }
    if (subCode == 3 && length >= kRangeLength) {
        for (int c = 0; c < 3; ++c)
            m_nMaxRate[c] = telegram[7 + c];
        // The fourth channel is capped at code 0x80, which is kRates[8] or 100, even if the device
        // reports more.
        m_nMaxRate[3] = std::min<int>(telegram[10], 0x80);
        AdvanceChain(2);
    }
    if ((subCode & 0x0F) == 8 && (subCode & 0x80) == 0 && (telegram[2] == 0 || telegram[2] >= 100))
        OnModuleIdentified();
    GuardRateConfiguration(ChainDone());
}

// --- Data rates ----------------------------------------------------------------------------------

void CModuleAE::SendDataTransmissionRequest(BYTE byte7, BYTE mode)
{
    m_rateRequest[7] = byte7;
    m_rateRequest[11] = mode;
    ::SendData(ModuleTelegram::kConfiguration, m_nAddress, m_rateRequest, sizeof m_rateRequest);
}

// Returns 1 only when a request was sent. It shares the bus rate by view weight, turns each share
// into the highest permitted rate code and sends all four codes together.
int CModuleAE::ConfigModuleDataRate(int force)
{
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    const int busRate = ::GetDataRate();
    // Without the finished chain the limits are unknown, and without a bus rate there is nothing
    // to share. `force` overrides only the transmit address check, not the limit on sends.
    if (!ChainDone() || busRate == -1 || m_nRateSends >= kMaxRateSends || (m_bRateDisabled && !force))
        return 0;
    if (m_rateRequest[11] == 0)
        m_rateRequest[11] = m_nPage == 110 ? kModeSetup : kModeNormal;
    const std::array<int, 4> weight = ViewWeightMaxima();
    int config = 0;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        const CModuleView* view = m_viewList.GetNext(pos);
        // The graphs' configurations are combined, so a channel requested by one of them gets a
        // rate even if another leaves it off.
        if (view->m_strDLLName.CompareNoCase("emitbasic1.dll") == 0)
            config |= view->m_nParameter[0];
    }
    CSystemConfiguration* list = ModuleList();
    const int modules = list != nullptr ? list->GetModuleCount() : 1;
    const float budget = static_cast<float>(busRate - kAvailablePerModule * modules);
    const float total = static_cast<float>(m_nTotalWeight);
    for (int c = 0; c < 4; ++c) {
        const int share = static_cast<int>(static_cast<float>(weight[c]) / total * budget);
        int rate = share;
        // Each of the first three channels has two bits that grant 0 to 3 thirds of its share:
        // with a share of 900, the value 1 gives 300. The fourth channel takes its whole share.
        if (c < 3)
            rate = static_cast<int>((config >> (2 * c) & 3) * share / 3.0);
        // A channel left with nothing still gets a basic rate: 80 if code 0x50 (rate 10) is
        // permitted. The factor of eight allows for the division below, so 80 / 8 lands on 10
        // again.
        if (rate == 0) {
            const int minimum = m_nMinRate[c];
            const int maximum = m_nMaxRate[c];
            if (minimum <= 0x50 && maximum >= 0x50) {
                rate = static_cast<int>(kRates[5] * 8.0 + 0.5);
            } else if (c < 3) {
                // The range lies above or below code 0x50: eight times the rate of its nearest
                // end, so that the code found is within the range.
                const int code = minimum > 0x50 ? minimum : maximum;
                rate = static_cast<int>(kRates[std::clamp(code >> 4, 0, 11)] * 8.0 + 0.5);
            }
        }
        if (c < 3) {
            if ((config & 0x3000) == 0x2000)
                rate /= 8;
            else if ((config & 0x3000) == 0x1000)
                rate /= 4;
        }
        // The table ascends and later matches overwrite earlier ones, so the highest rate that
        // fits wins. For example, 300 divided by 4 is 75; with limits 0x00 to 0x80 this picks 50,
        // code 0x70. If nothing fits, the previous code stays.
        for (int i = 0; i < 12; ++i) {
            if (kRates[i] <= static_cast<float>(rate) && m_nMinRate[c] <= 16 * i && 16 * i <= m_nMaxRate[c])
                m_nNewRate[c] = 16 * i;
        }
    }
    // Compares with what the device last reported, so a configuration already in force causes no
    // bus traffic.
    if (std::equal(std::begin(m_nNewRate), std::end(m_nNewRate), std::begin(m_nCurRate)))
        return 0;
    for (int c = 0; c < 4; ++c)
        m_rateRequest[4 + c] = static_cast<BYTE>(m_nNewRate[c]);
    m_rateRequest[8] = m_rateRequest[9] = m_rateRequest[10] = 0;
    SendRateTelegram(std::vector<BYTE>(std::begin(m_rateRequest), std::end(m_rateRequest)));
    return 1;
}

void CModuleAE::GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* /*view*/)
{
    double* rates[] = {rate1, rate2, rate3, rate4};
    for (int c = 0; c < 4; ++c) {
        // The upper four bits index kRates, and 0xBF is the last code that stays within its 12
        // entries. For a higher code the caller's value is left untouched.
        if (rates[c] != nullptr && m_nCurRate[c] <= 0xBF)
            *rates[c] = kRates[m_nCurRate[c] >> 4];
    }
}

// --- Screens -------------------------------------------------------------------------------------

void CModuleAE::OnSetupMenuLeft()
{
    SendDataTransmissionRequest(m_rateRequest[7], kModeNormal);
}

bool CModuleAE::UpdateViewKeys()
{
    bool graph = false;
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr && !graph;)
        graph = IsGraphView(m_viewList.GetNext(pos));
    const int before[] = {m_nMenuCode[0][1], m_nMenuCode[0][2], m_nMenu};
    // Keeps the low 24 bits, which hold the key's event, and two flag bits of the top byte; the
    // rest of that byte is replaced by the new level.
    const auto level = [](int& code, int levelByte) { code = (code & 0x18FFFFFF) | levelByte; };
    if (graph) {
        level(m_nMenuCode[0][1], 0);
        level(m_nMenuCode[0][2], 0x02000000);
    } else {
        level(m_nMenuCode[0][1], kViewKeyLevelOff);
        level(m_nMenuCode[0][2], kViewKeyLevelOff);
        // Menus 2 and 6 act on graph pages, so without one the user is taken back to menu 0.
        if (m_nMenu == 2 || m_nMenu == 6)
            m_nMenu = 0;
    }
    return before[0] != m_nMenuCode[0][1] || before[1] != m_nMenuCode[0][2] || before[2] != m_nMenu;
}

// The view must already have its window. The configuration goes first and also determines how many
// colours follow.
void CModuleAE::RestoreView(CModuleView* view)
{
    const int config = view->m_nParameter[0];
    view->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, static_cast<LPARAM>(config));
    SendViewColors(view, ColorCount(config));
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    ShowGridRule(view);
    if (m_bSelected)
        SelectView(view);
}

void CModuleAE::BuildSettingsScreen()
{
    m_nMenu = 1;
    const CSize size = ControlClientSize();
    const int w = size.cx;
    const int h = size.cy;
    // Only a window larger than 640 by 480 has room for a graph beside or above the settings page.
    if (w > 640 || h > 480) {
        if (CModuleView* graph = CreatePlacedView("emitbasic1.dll", m_nAddress)) {
            graph->MoveBy(10, 30);
            SelectView(graph);
            graph->m_nParameter[0] = 0x1715;
            graph->m_nParameter[4] = 0x00FF00;
            graph->m_nParameter[5] = 0x0000FF;
            graph->m_nParameter[6] = 0x00FFFF;
            graph->m_pWnd->SendMessage(WM_CONFIGWINDOW, 0, 0x1715);
            SendViewColors(graph, 3);
            ShowGridRule(graph);
        }
    }
    CModuleView* page = CreatePlacedView("emitbasic.dll", m_nAddress);
    if (page == nullptr)
        return;
    CRect client;
    page->m_pWnd->GetClientRect(&client);
    CRect place;
    // At 640 by 480 the page fills (10, 30) to (630, 470). Below a height of 550 it stands to the
    // right of the graph from x = 310; otherwise it goes below from y = 250, at 1024 by 768 with
    // at most 1004 by 508. The last two never stretch it beyond its own client width.
    if (w <= 640 && h <= 480)
        place = CRect(10, 30, 10 + w - 20, 30 + h - 40);
    else if (h < 550)
        place = CRect(310, 30, 310 + std::min<int>(client.Width(), w - 320), 30 + h - 40);
    else
        place =
            CRect(10, 250, 10 + std::min<int>(client.Width(), w - 20), 250 + std::min<int>(client.Height(), h - 260));
    page->MoveToRect(place);
    SelectView(page);
    m_pActiveView = page->m_pWnd;
}

void CModuleAE::BuildOwnScreen(int page)
{
    if (page == 100) {
        BuildSettingsScreen();
        return;
    }
    m_nMenu = 3;
    m_nPage = 110;
    // Asks for code 0xA0, rate 500, on the fourth channel. The mode stays in the request buffer,
    // which is why leaving the menu sends the normal mode again.
    SendDataTransmissionRequest(0xA0, kModeSetup);
    BuildFullPage("emitbasicband.dll");
}
