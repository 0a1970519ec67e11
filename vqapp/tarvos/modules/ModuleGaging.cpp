/*
 * Keeps a gaging unit's state record, data rates and screens in step with the control.
 * SendFirstRequests starts a chain in which the answers to sets 0x26, 0x06 and 0x46 move
 * m_nRatePhase from 0 through 1 and 2 to 4; OnChainDoneTick repeats the request of the phase that
 * is still open. Only in phase 4 does ConfigModuleDataRate send rates, chosen from the views, the
 * menu and a running set transfer. OnStateTelegram and ShowScreen both edit m_stateRecord and send
 * it back, and SelectPage rebuilds the views before it has the rates worked out again.
 */
#include "vqapp/tarvos/modules/ModuleGaging.h"

#include "vqapp/tarvos/modules/CalibrixExchange.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <algorithm>
#include <cstring>

namespace {

// A state telegram carries the eight record bytes; data byte 8 is read when it is there.
constexpr LPARAM kGagingStateLength = kData + 8;
constexpr LPARAM kRateSetLength = kData + 4;  // set code and three rate bytes
constexpr LPARAM kUnitSetLength = 28;
// The record of channel n starts at data byte 3 + 21 * n: channel 0 at 3, channel 1 at 24, channel
// 7 at 150.
constexpr LPARAM kChannelRecords = kData + 3;
constexpr LPARAM kChannelRecordSize = 21;
constexpr int kChannelCount = 8;

const CDeviceModule::Traits kGagingTraits = {ModuleType_VUVERI,
                                             100,
                                             CModuleGaging::kMenuCount,
                                             Devlink::kNotifyModuleState | Devlink::kNotifyModuleSet,
                                             CModuleGaging::kWatchdogMs,
                                             0,
                                             0,
                                             nullptr,
                                             0,
                                             4};

}  // namespace

// The name must match exactly, including case; any other name gives "US". The result is a string
// constant, never null and not to be freed.
const char* GagingLanguageCode(const CString& language)
{
    static const struct {
        const char* name;
        const char* code;
    } kCodes[] = {{"Deutsch", "DE"},  {"English", "US"}, {"Francais", "FR"},
                  {"Italiano", "IT"}, {"Cesky", "CZ"},   {"Espanol", "ES"}};
    for (const auto& row : kCodes) {
        if (language == row.name)
            return row.code;
    }
    return "US";
}

CModuleGaging::CModuleGaging(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kGagingTraits, address, name)
{
    // The table comes before SelectPage, which may write an entry of its own into it for pages 120
    // and 230.
    FillMenuTable();
    m_bSecondary = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    CreateTile(parent);
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
    UpdateMenuTexts();
}

CModuleGaging::~CModuleGaging()
{
    // Released before the window is destroyed; left to the member's own destructor, it would go
    // only after this body has finished.
    m_calibrix.reset();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

int CModuleGaging::DisplayFlag() const
{
    // Bit 0x20 of record byte 3 wins over bit 0x40, and both win over the local flag: 0x60 gives
    // 0, 0x40 gives 1, 0x00 gives m_bDisplayScreen.
    if ((m_stateRecord[3] & 0x20) != 0)
        return 0;
    if ((m_stateRecord[3] & 0x40) != 0)
        return 1;
    return m_bDisplayScreen;
}

void CModuleGaging::SendRecord()
{
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, m_stateRecord, 8);
}

// Without data the state command is a question, while SendRecord uses the same command with eight
// bytes to set the state. The answer arrives in OnStateTelegram.
void CModuleGaging::RequestState()
{
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, nullptr, 0);
}

void CModuleGaging::PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(message, wParam, lParam);
}

void CModuleGaging::PostToMeasureView(UINT message, WPARAM wParam, LPARAM lParam)
{
    CModuleView* view = FindView("measureview.dll");
    if (view != nullptr && view->HasWindow())
        view->m_pWnd->PostMessage(message, wParam, lParam);
}

void CModuleGaging::SendFirstRequests()
{
    m_nRatePhase = 0;
    RequestState();
}

void CModuleGaging::OnBackOnline()
{
    PostMessageToViews(WM_MODULEOFFLINE, 1, 0, "probesetup.dll");
}

// Asks again for whatever the current phase still waits for, so a lost answer does not stop the
// chain. In phase 4 it checks the rates instead, which sends nothing when the unit already has the
// wanted ones.
void CModuleGaging::OnChainDoneTick()
{
    BYTE set = 0;
    switch (m_nRatePhase) {
    case 0:
        set = 0x26;
        break;
    case 1:
        set = 0x06;
        break;
    case 2:
        set = 0x46;
        break;
    case 4:
        ConfigModuleDataRate(0);
        return;
    default:
        return;
    }
    ::SendData(ModuleTelegram::kSets, m_nAddress, &set, 1);
}

// --- Telegrams -----------------------------------------------------------------------------------

void CModuleGaging::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != ModuleTelegram::kModuleState || length < kGagingStateLength)
        return;
    const BYTE* data = slot + kData;
    const BYTE mode = data[0];
    const BYTE flags = data[3];
    bool changed = false;
    // The old mode must be compared before the copies below overwrite it. Mode 1 enables the mode
    // keys and mode 2 disables them; another new mode only turns the screen display on, and only
    // if bit 0x40 is set.
    if (mode != m_stateRecord[0]) {
        if (mode == 1) {
            EnableModeKeys(true);
            changed = true;
        } else if (mode == 2 || (flags & 0x40) != 0) {
            m_bDisplayScreen = 1;
            SendMessageToViews(WM_SETDISPLAYMODE, static_cast<WPARAM>(DisplayFlag()));
            if (mode == 2)
                EnableModeKeys(false);
            changed = true;
        }
    }
    if ((flags & 0x40) != 0)
        m_bDisplayScreen = 1;
    // Data byte 8 follows the record in longer telegrams only.
    const int extra = length > kGagingStateLength ? data[8] : 0;
    // The optional byte lands above the low word: mode 2 with data byte 8 = 1 gives 0x00010002.
    m_nStateWord = extra << 16 | mode;
    // In other modes the earlier mode byte stays in the record, so that a reply sent below carries
    // it instead of the received one.
    if (mode == 1 || mode == 2)
        std::memcpy(m_stateRecord, data, 8);
    else
        std::memcpy(m_stateRecord + 1, data + 1, 7);
    // Bit 0x20 alone counts; with 0x40 set as well (0x60) the reply below is still allowed.
    const bool onlyReporting = (flags & 0x20) != 0 && (flags & 0x40) == 0;
    // Data byte 2 names a screen other than the one in byte 1. The reply accepts it by moving the
    // number to byte 1 and clearing byte 2: bytes 1 and 2 of 1, 3 go back as 3, 0.
    if (data[2] != data[1] && mode != 0 && data[2] != 0 && !onlyReporting && m_bDisplayScreen) {
        m_stateRecord[1] = data[2];
        m_stateRecord[2] = 0;
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "new screen: %d --> 0x08", m_stateRecord[1]);
        SendRecord();
        m_stateRecord[2] = 0;
    }
    // Menu 7 lasts only while data byte 5 is not zero; after that the home menu of the current
    // screen returns.
    if (data[5] == 0 && m_nMenu == 7) {
        m_nMenu = m_nHomeMenu;
        changed = true;
    }
    // Replaces the edits made for the reply, so the record again holds exactly what the unit
    // reported, mode byte included.
    std::memcpy(m_stateRecord, data, 8);
    if (changed)
        PostModuleChanged();
}

void CModuleGaging::OnSetTelegram(const BYTE* slot, LPARAM length)
{
    const BYTE command = slot[Devlink::kMessageTelegramOffset];
    if (command == ModuleTelegram::kConfiguration) {
        if (length <= kData || slot[kData] != 0)
            return;
        // Only the channel records the telegram holds are read.
        int zeroLine = 0;
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const LPARAM offset = kChannelRecords + channel * kChannelRecordSize;
            if (offset < length && slot[offset] == 'Z')
                zeroLine = 1;
        }
        m_bZeroLine = zeroLine;
        // Both keys depend on the zero line: without a 'Z' record their disable bit is set, with
        // one it is cleared.
        SetKeyBit(4, 1, 3, kStateDisableBit, !m_bZeroLine);
        SetKeyBit(17, 0, 0, kStateDisableBit, !m_bZeroLine);
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_DEBUG, "Gaging view with zero line: %s",
                m_bZeroLine ? "TRUE" : "FALSE");
        PostModuleChanged();
        return;
    }
    if (command != ModuleTelegram::kSets || length <= 7)
        return;
    const BYTE set = slot[kData];
    // Copies the three bytes after the set code. A telegram that is too short leaves the target as
    // it was and gives false.
    const auto rates = [&](int* target) {
        if (length < kRateSetLength)
            return false;
        for (int i = 0; i < 3; ++i)
            target[i] = slot[kData + 1 + i];
        return true;
    };
    switch (set) {
    case 0x26:
        // Each answer moves the chain on only from its own phase, so a repeated or late one does
        // not trigger a second request.
        if (m_nRatePhase == 0) {
            m_nRatePhase = 1;
            const BYTE next = 0x06;
            ::SendData(ModuleTelegram::kSets, m_nAddress, &next, 1);
        }
        break;
    case 0x06:
        // The current rates are taken in every phase, since ConfigModuleDataRate compares against
        // them long after the chain is done.
        if (!rates(m_rateCurrent))
            break;
        if (m_nRatePhase == 1) {
            m_nRatePhase = 2;
            const BYTE next = 0x46;
            ::SendData(ModuleTelegram::kSets, m_nAddress, &next, 1);
        }
        break;
    case 0x46:
        if (length < kRateSetLength)
            break;
        if (m_nRatePhase == 2) {
            m_nRatePhase = 4;
            UpdateMenuTexts();
        }
        // The measuring rates must be stored before ConfigModuleDataRate runs, because it builds
        // its request from them.
        rates(m_rateMeasuring);
        if (m_nRatePhase == 4 && !m_bSecondary)
            ConfigModuleDataRate(0);
        break;
    case 0x05: {
        if (length < kUnitSetLength)
            break;
        int resolution = 0;
        // An unknown code leaves the resolution at 0, and the captions are rebuilt only when the
        // value differs from the last one.
        switch (slot[kData + 6]) {
        case 0x48:
            resolution = 4;
            break;
        case 0x49:
            resolution = 3;
            break;
        case 0x54:
            resolution = 5;
            break;
        case 0xAB:
            resolution = 1;
            break;
        case 0xAC:
            resolution = 2;
            break;
        default:
            break;
        }
        if (resolution != m_nResolution) {
            m_nResolution = resolution;
            UpdateStepCaptions();
        }
        break;
    }
    default:
        break;
    }
}

// --- Data rates ----------------------------------------------------------------------------------

int CModuleGaging::ConfigModuleDataRate(int force)
{
    // Returns 1 if a request went out, otherwise 0. The role is read afresh on each call because
    // the transmit address may have changed since construction. force lifts only the limit for a
    // secondary control; the finished chain and a known data rate are still required.
    m_bSecondary = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    if (m_nRatePhase != 4 || ::GetDataRate() == -1 || (m_bSecondary && !force))
        return 0;
    if (HasViews() && !m_bSetTransfer) {
        m_rateRequested[0] = m_rateMeasuring[0];
        m_rateRequested[2] = m_rateMeasuring[2];
        static const int kMeasuringMenus[] = {1, 4, 9, 11, 16, 17, 19, 20};
        // Rate 1 is raised only in these menus; in others it keeps its last value. With measuring
        // rates 10, 20, 30 and a request zeroed by a set transfer, menu 4 gives 10, 20, 30 and
        // menu 0 gives 10, 0, 30.
        if (std::find(std::begin(kMeasuringMenus), std::end(kMeasuringMenus), m_nMenu) != std::end(kMeasuringMenus))
            m_rateRequested[1] = m_rateMeasuring[1];
    } else {
        std::fill(std::begin(m_rateRequested), std::end(m_rateRequested), 0);
    }
    // m_rateCurrent changes only when the unit reports set 0x06, not on sending, so later calls
    // repeat the request until the unit confirms it.
    if (std::equal(std::begin(m_rateRequested), std::end(m_rateRequested), std::begin(m_rateCurrent)))
        return 0;
    // The set code and three rates fill the first four bytes; the other 17 are zero.
    BYTE data[21] = {0x06, static_cast<BYTE>(m_rateRequested[0]), static_cast<BYTE>(m_rateRequested[1]),
                     static_cast<BYTE>(m_rateRequested[2])};
    ::SendData(ModuleTelegram::kSets, m_nAddress, data, sizeof data);
    return 1;
}

void CModuleGaging::BeginSetTransfer()
{
    // The flag is set first because ConfigModuleDataRate reads it and then asks for zero rates. It
    // is no counter: one EndSetTransfer ends the transfer however often it was begun.
    m_bSetTransfer = 1;
    ConfigModuleDataRate(0);
}

void CModuleGaging::EndSetTransfer()
{
    m_bSetTransfer = 0;
    ConfigModuleDataRate(0);
}

// --- Screens -------------------------------------------------------------------------------------

void CModuleGaging::ShowScreen(int screen)
{
    // Screens count from 0 here but from 1 in the record. In mode 1 or 2, screen 0 sends bytes 1
    // and 2 as 1, 0x33 and turns the display on; screen 2 sends 3, 0x32 and turns it off.
    m_stateRecord[1] = static_cast<BYTE>(screen + 1);
    if (m_stateRecord[0] == 1 || m_stateRecord[0] == 2) {
        m_bDisplayScreen = screen == 0 ? 1 : 0;
        m_stateRecord[2] = screen == 0 ? 0x33 : 0x32;
        SendMessageToViews(WM_SETDISPLAYMODE, static_cast<WPARAM>(DisplayFlag()));
    }
    m_stateRecord[4] = m_stateRecord[5] = m_stateRecord[6] = 0;
    SendRecord();
    // Byte 2 counts for this one telegram; left in the record, it would go out again with the next
    // SendRecord.
    m_stateRecord[2] = 0;
}

void CModuleGaging::PlaceFull(CModuleView* view)
{
    // Leaves 10 pixels at the sides and bottom and 30 at the top: a 1000 x 700 client area gives
    // (10, 30) to (990, 690).
    const CSize size = ControlClientSize();
    view->MoveToRect(CRect(10, 30, size.cx - 10, size.cy - 10));
}

void CModuleGaging::DeleteView(CModuleView* view, int save)
{
    // The base class removes the view first, so that the keys are set for the views that remain.
    CDeviceModule::DeleteView(view, save);
    EnableMeasureViewKeys();
    PostModuleChanged();
}

void CModuleGaging::OnViewConfigured(CModuleView* view)
{
    // A new view starts in the state the menu shown puts the others in.
    if (m_nMenu == 4)
        view->m_pWnd->SendMessage(WM_SHOWZERO, 1, 0);
    if (m_nMenu == 9 || m_nMenu == 11)
        view->m_pWnd->SendMessage(WM_ZEROADJUST, 1, 0);
    view->m_pWnd->SendMessage(WM_SETDISPLAYMODE, static_cast<WPARAM>(DisplayFlag()), 0);
}

void CModuleGaging::OnViewAdded(CModuleView* /*view*/)
{
    EnableMeasureViewKeys();
    PostModuleChanged();
}

void CModuleGaging::SelectPage(int page, int save)
{
    // Must come before RemoveAllViews, after which there is nothing left to save.
    if (save)
        SaveViews();
    const int previous = m_nPage;
    RemoveAllViews();
    if (page >= 0 && page <= kLastFreeScreen) {
        m_nHomeMenu = 0;
        if (previous == 110)
            RequestState();
        // These menus survive a change between free screens; any other belongs to the screen being
        // left and falls back to menu 0.
        static const int kKeptMenus[] = {0, 2, 5, 6, 7, 10, 19};
        if (std::find(std::begin(kKeptMenus), std::end(kKeptMenus), m_nMenu) == std::end(kKeptMenus)) {
            m_nMenu = 0;
            PostMessageToViews(WM_SETTRMENU, 0, 0);
            PostMessageToViews(WM_SETSPECIALPAGE, 0, 0);
        }
        LoadFreeScreenViews(page, previous);
        SendMessageToViews(WM_SETDISPLAYMODE, static_cast<WPARAM>(DisplayFlag()));
        EnableMeasureViewKeys();
    } else if (m_bSelected) {
        // Special pages are built only for the selected module. For one not selected the old views
        // are gone and no new ones appear, yet the page number is still recorded below.
        switch (page) {
        case 100:
            BuildSettingsScreen();
            break;
        case 110:
            BuildLayoutScreen();
            break;
        case 120:
            BuildSensorScreen();
            break;
        case 200:
            LoadSpecialPage(15, "measureview.dll");
            SendMessageToViews(WM_SETSPECIALPAGE, 1);
            break;
        case 210:
            LoadSpecialPage(16, "measureview.dll");
            SendMessageToViews(WM_SHOWZERO, 1);
            SendMessageToViews(WM_ZEROADJUST, 1);
            SendMessageToViews(WM_SETSPECIALPAGE, 1);
            break;
        case 220:
            LoadSpecialPage(17, "measureview.dll");
            PostMessageToViews(WM_SETTRMENU, 1, 0);
            PostMessageToViews(WM_SETSPECIALPAGE, 1, 0);
            break;
        case 230:
            LoadSpecialPage(18, "probesetup.dll");
            // Menu 13 is shared by two screens: its key 6 gets 18 here and 12 in
            // BuildSensorScreen, the menu number of the screen it was reached from.
            m_nMenuCode[13][6] = 18;
            PostMessageToViews(WM_SETSPECIALPAGE, 1, 0);
            break;
        default:
            break;
        }
    }
    // The rates come last because they depend on the views and the menu just set up.
    m_nPage = page;
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
}

void CModuleGaging::BuildSettingsScreen()
{
    m_nHomeMenu = m_nMenu = 1;
    CModuleView* view = CreatePlacedView("gaging.dll", m_nAddress);
    if (view == nullptr)
        return;
    const CSize size = ControlClientSize();
    CRect client;
    view->m_pWnd->GetClientRect(&client);
    // A window that fits is centred, otherwise it is stretched over the area. In an 800 x 600
    // client area a 400 x 300 window goes to (200, 150).
    if (client.Width() < size.cx - 20 && client.Height() < size.cy - 50) {
        const int x = (size.cx - client.Width()) / 2;
        const int y = (size.cy - client.Height()) / 2;
        view->MoveTo(x, y);
    } else {
        view->MoveToRect(CRect(10, 30, 10 + size.cx - 20, 30 + size.cy - 40));
    }
    SelectView(view);
    m_pActiveView = view->m_pWnd;
}

void CModuleGaging::BuildLayoutScreen()
{
    m_nHomeMenu = m_nMenu = 8;
    if (CModuleView* measure = CreatePlacedView("measureview.dll", m_nAddress)) {
        measure->MoveTo(10, 30);
        SelectView(measure);
    }
    CModuleView* layout = CreatePlacedView("measurelayout.dll", m_nAddress);
    if (layout == nullptr)
        return;
    const CSize size = ControlClientSize();
    CRect client;
    layout->m_pWnd->GetClientRect(&client);
    // A tall control window puts the layout view below the measuring view, a low one puts it to
    // the right. At 800 x 600 it starts at (10, 260) with at most 780 x 330; at 800 x 400 it
    // starts at (330, 30) and is 360 high.
    if (size.cy >= 500) {
        layout->MoveToRect(CRect(10, 260, 10 + std::min<int>(client.Width(), size.cx - 20),
                                 260 + std::min<int>(client.Height(), size.cy - 270)));
    } else {
        layout->MoveToRect(CRect(330, 30, 330 + std::min<int>(client.Width(), size.cx - 340), 30 + size.cy - 40));
    }
    SelectView(layout);
    // Of the two views the layout view becomes the active one, so PostToActiveView reaches it and
    // not the measuring view.
    m_pActiveView = layout->m_pWnd;
}

void CModuleGaging::BuildSensorScreen()
{
    m_nHomeMenu = m_nMenu = 12;
    m_nMenuCode[13][6] = 12;
    CModuleView* view = CreatePlacedView("probesetup.dll", m_nAddress);
    if (view == nullptr)
        return;
    const CSize size = ControlClientSize();
    view->MoveToRect(CRect(10, 30, 10 + size.cx - 20, 30 + size.cy - 40));
    SelectView(view);
    // The view is new and missed any earlier offline notice, so it is told at once.
    if (!m_bOnline)
        view->m_pWnd->SendMessage(WM_MODULEOFFLINE, 0, 0);
    m_pActiveView = view->m_pWnd;
}

void CModuleGaging::LoadSpecialPage(int menu, const char* dllName)
{
    // A refused call leaves both menu numbers and the views untouched. If only the view cannot be
    // created, the menu has already changed.
    if (!m_bSelected || menu > 20) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_ERROR, "impossible");
        return;
    }
    m_nHomeMenu = m_nMenu = menu;
    CModuleView* view = CreatePlacedView(dllName, m_nAddress);
    if (view == nullptr)
        return;
    PlaceFull(view);
    SelectView(view);
    if (!m_bOnline)
        view->m_pWnd->SendMessage(WM_MODULEOFFLINE, 0, 0);
    m_pActiveView = view->m_pWnd;
}
