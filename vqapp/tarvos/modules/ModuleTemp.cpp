/*
 * Translates device state telegrams into the look of the soft keys, and key events into telegrams
 * or messages for the active page. OnStateTelegram compares the new state with the one kept in
 * m_nModuleState, adjusts locks and caption, and posts one change notice at the end. ProcessEvent
 * works the other way: it only asks the device to start or stop, and the key changes over when a
 * later telegram reports the new state. SelectPage swaps the views; for page 100
 * BuildSettingsScreen also switches to menu 1 and sets the page that the keys of that menu talk
 * to.
 */
#include "vqapp/tarvos/modules/ModuleTemp.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

// The handler reads the state (slot byte 6) and the flags (slot byte 8): a telegram must reach
// the flag byte to be read at all.
constexpr LPARAM kTempStateLength = 9;
// These are the codes as stored in the menu table, with the kL1 bits. ProcessEvent matches the
// bare values 0x1024 and 0x1025.
constexpr int kStartCode = kL1 | 0x1024;
constexpr int kStopCode = kL1 | 0x1025;

const CDeviceModule::Traits kTempTraits = {ModuleType_TEMP,
                                           16,
                                           CModuleTemp::kMenuCount,
                                           Devlink::kNotifyModuleState,
                                           CModuleTemp::kWatchdogMs,
                                           0,
                                           0,
                                           nullptr,
                                           0,
                                           0};

}  // namespace

BEGIN_MESSAGE_MAP(CModuleTemp, CDeviceModule)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CModuleTemp::CModuleTemp(CWnd* parent, int address, const CString& name, int currentPage)
    : CDeviceModule(kTempTraits, address, name)
{
    // Code 0x1 on the last key of menu 0 is also the number of the menu it opens. 0x1000 fills
    // places without an action, as no case in ProcessEvent matches it.
    const int codes[kMenuCount][6] = {{kStartCode, 0x1000, 0x1000, 0x1000, 0x1000, 0x1},
                                      {0x101F, 0x1020, 0x1021, 0x1022, 0x1023, 0x1000}};
    const char* icons[] = {"IDI_UP", "IDI_DOWN", "IDI_INC", "IDI_DEC"};
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        for (size_t key = 0; key < 6; ++key) {
            m_nMenuCode[menu][key] = codes[menu][key];
            m_pMenuOwner[menu][key] = this;
        }
    }
    for (size_t key = 0; key < 4; ++key)
        m_strMenuCaption[1][key] = icons[key];
    UpdateMenuTexts();
    CreateTile(parent);
    // With the default of -1 the module starts without views. The call runs this class's
    // SelectPage, even if a further derived class should override it.
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

CModuleTemp::~CModuleTemp()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CModuleTemp::OnEraseBkgnd(CDC* /*dc*/)
{
    // TRUE tells Windows that the background is done, so no erase happens before painting.
    return TRUE;
}

// Without data the telegram is a request, and the answer comes in through OnStateTelegram.
// ProcessEvent sends the same telegram type with two bytes to command a state.
void CModuleTemp::SendFirstRequests()
{
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, nullptr, 0);
}

void CModuleTemp::OnStateTelegram(const BYTE* slot, LPARAM length)
{
    if (slot[Devlink::kMessageTelegramOffset] != ModuleTelegram::kModuleState || length < kTempStateLength)
        return;
    const int state = slot[6];
    const int flags = slot[8];
    // The old state is needed until the end, because the caption and unlock steps act on the
    // change between the two; m_nModuleState is overwritten only after them.
    const int previous = m_nModuleState;
    const bool errorFlag = (flags & 0x80) != 0;
    bool changed = false;
    if (state == 1) {
        if (!errorFlag && m_bMainKeysLocked) {
            SetKeyBit(0, 0, 0, kStateDisableBit, false);
            m_bMainKeysLocked = 0;
            changed = true;
        }
        if (previous != 1) {
            SetKey(0, 0, kStartCode, GetText("START_TEMP"));
            changed = true;
        }
        if (previous == 3 || previous == 6) {
            m_bMainKeysLocked = 0;
            changed = true;
        }
    } else if (state == 2) {
        if (previous == 3 || previous == 6) {
            m_bMainKeysLocked = 0;
            changed = true;
        }
        // Without the error flag this holds for each telegram in state 2, not just the first one.
        // It follows the unlock above, so coming from state 3 or 6 still ends with the run lock
        // set, while key 0 stays usable for stopping.
        if (!errorFlag) {
            m_bMainKeysLocked = 1;
            SetKeyBit(0, 0, 0, kStateDisableBit, false);
            changed = true;
        }
        if (previous != 2) {
            SetKey(0, 0, kStopCode, GetText("STOP_TEMP"));
            changed = true;
        }
    }
    // Bit 7 of the flags outranks the state: both menus are locked completely, including the stop
    // key and the key to the settings.
    if (errorFlag) {
        for (int menu = 0; menu < kMenuCount; ++menu)
            SetKeyBit(menu, 0, 5, kStateDisableBit, true);
        m_bAllKeysDisabled = 1;
        // Skipped while nothing changes, because OnEnableButtons uses the same disable bit for
        // menu 1 and its locks would otherwise be lifted by the next telegram. A change of state
        // does lift them.
        changed = true;
    } else if (m_bAllKeysDisabled || state != previous) {
        SetKeyBit(1, 0, 5, kStateDisableBit, false);
        // With the run lock set the range starts at key 3; key 0 was already freed in the state 2
        // branch, and keys 1 and 2 keep their bits.
        SetKeyBit(0, m_bMainKeysLocked ? 3 : 0, 5, kStateDisableBit, false);
        m_bAllKeysDisabled = 0;
        changed = true;
    }
    m_nModuleState = state;
    // The whole byte is compared, so a value such as 0x82, which carries the error flag, does not
    // match.
    if (flags == 2 || flags == 3 || flags == 4) {
        m_strMenuCaption[0][0] = GetText("START_TEMP");
        changed = true;
    }
    if (changed)
        PostModuleChanged();
}

void CModuleTemp::PostToActiveView(WPARAM wParam, LPARAM lParam)
{
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(WM_MODULEACTION, wParam, lParam);
}

void CModuleTemp::ProcessEvent(short execState, int event, short softkeyState)
{
    // A press that switched the menu or the page has already used up the key. Its release is
    // dropped here, or it could act on the new menu.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    // execState names the edge on which a key acts: with 1 the event is final on the press, with 0
    // on the release.
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    // These two keys work while held, so both edges go to the page before the test for the final
    // edge: 0x1021 posts (2, 1) on the press and (3, 0) on the release.
    switch (event) {
    case 0x1021:
        PostToActiveView(pressed ? 2 : 3, pressed ? 1 : 0);
        break;
    case 0x1022:
        PostToActiveView(pressed ? 2 : 3, pressed ? 2 : 0);
        break;
    default:
        break;
    }
    if (!final)
        return;
    switch (event) {
    case 0x1: {
        if (CWnd* control = GetParent())
            control->SendMessage(WM_SELECTMODULEPAGE, 100, m_nAddress);
        m_bKeyUpHandled = 1;
        break;
    }
    case 0x101F:
        PostToActiveView(4, 2);
        break;
    case 0x1020:
        PostToActiveView(4, 1);
        break;
    case 0x1023:
        PostToActiveView(1, 0);
        break;
    case 0x1024:
    case 0x1025: {
        // The commanded value is the one the device later reports: 2 runs and brings up the stop
        // key, 1 stops and brings back the start key.
        const BYTE data[] = {static_cast<BYTE>(event == 0x1024 ? 2 : 1), 0};
        ::SendData(ModuleTelegram::kModuleState, m_nAddress, data, 2);
        break;
    }
    default:
        break;
    }
    // Codes 0 and 1 are menu numbers as well as events.
    if (event == 0 || event == 1) {
        m_nMenu = event;
        m_bKeyUpHandled = 1;
    }
}

void CModuleTemp::OnEnableButtons(int flags, int /*variant*/)
{
    // Bit n set in flags means key n is enabled: flags 0x05 leaves keys 0 and 2 usable and
    // disables the others.
    for (int key = 0; key < 6; ++key)
        SetKeyBit(1, key, key, kStateDisableBit, ((flags >> key) & 1) == 0);
}

void CModuleTemp::UpdateMenuTexts()
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (view->HasWindow())
            view->m_pWnd->Invalidate(TRUE);
    }
    m_strMenuCaption[0][0] = GetText(m_nMenuCode[0][0] == kStartCode ? "START_TEMP" : "STOP_TEMP");
    m_strMenuCaption[0][5] = GetText("SETTINGS");
    m_strMenuCaption[1][4] = GetText("MENU_JUMP");
}

void CModuleTemp::DeleteView(CModuleView* view, int save)
{
    if (view == nullptr)
        m_nTotalWeight = 1;
    CModule::DeleteView(view, save);
}

void CModuleTemp::RestoreView(CModuleView* view)
{
    view->m_pWnd->SendMessage(WM_SETVIEWTEXT, 0, reinterpret_cast<LPARAM>(&view->m_strText[0]));
    if (m_bSelected)
        SelectView(view);
}

void CModuleTemp::SelectPage(int page, int save)
{
    // Saving has to come before RemoveAllViews, which takes away the views to be saved. The old
    // page number is likewise read before m_nPage changes at the end.
    if (save)
        SaveViews();
    const int previous = m_nPage;
    RemoveAllViews();
    if (page >= 0 && page <= kLastFreeScreen) {
        // The keys of menu 1 address the settings page, which has just been removed, so a free
        // screen starts from menu 0.
        if (m_nMenu == 1)
            m_nMenu = 0;
        LoadFreeScreenViews(page, previous);
        if (CSystemConfiguration* list = ModuleList())
            list->ConfigModuleDataRates();
    } else if (page == 100 && m_bSelected) {
        BuildSettingsScreen();
    }
    m_nPage = page;
}

void CModuleTemp::BuildSettingsScreen()
{
    m_nMenu = 1;
    if (CModuleView* checkup = CreatePlacedView("checkup.dll", m_nAddress)) {
        checkup->MoveBy(10, 30);
        SelectView(checkup);
    }
    CModuleView* settings = CreatePlacedView("mechbal.dll", m_nAddress);
    if (settings == nullptr)
        return;
    const CSize size = ControlClientSize();
    const int w = size.cx;
    const int h = size.cy;
    // The corners follow the client size: at 640 by 480 the page spans (300, 30) to (630, 460), at
    // a width of 800 it spans (310, 100) to (791, 500). At other widths it is only shifted, by 10
    // and 330.
    if (w >= 501 && w <= 650)
        settings->MoveToRect(CRect(300, 30, 300 + w - 310, 30 + h - 50));
    else if (w >= 651 && w <= 849)
        settings->MoveToRect(CRect(310, 100, 310 + 481, 100 + 400));
    else
        settings->MoveBy(10, 330);
    SelectView(settings);
    // From here on PostToActiveView reaches the settings page. It is selected after the diagnosis
    // page, so it ends up as the last one selected.
    m_pActiveView = settings->m_pWnd;
}
