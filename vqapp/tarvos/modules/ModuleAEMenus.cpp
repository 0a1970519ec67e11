// The soft-key menus of the acoustic-emission module: the table of its ten menus, the captions,
// its own key events and the enabling of keys by the pages (the keys both acoustic-emission
// classes share are CEmissionModule's).
#include "vqapp/tarvos/modules/ModuleAE.h"

#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstring>

namespace {

// `code` combines the event number in its low bits with the level flags of the key, so a row sets
// both the action and the initial availability.
struct AeKeyRow {
    int menu;
    int key;
    int code;
    const char* text;  // a text key, or an icon name ("IDI_...") kept as it stands
};

// Rows may stand in any order, since each names its menu and key. Menus 5 and 9 have none. Menus 3
// and 7 put their last key at 6 instead of 5, which FillMenuTable and OnEnableButtons take into
// account.
const AeKeyRow kAeKeys[] = {
    {0, 0, kL1 | 0x101B, "START_AE"},
    {0, 1, kL6 | 2, "VIEW"},
    {0, 2, kL6 | 0x1080, "QUICK_MENU"},
    {0, 3, 8, "ENVVIEW1"},
    {0, 4, 4, "SPECIAL_FUNCTIONS"},
    {0, 5, 1, "SETTINGS"},
    {1, 0, 0x1016, "IDI_UP"},
    {1, 1, 0x1017, "IDI_DOWN"},
    {1, 2, 0x1018, "IDI_INC"},
    {1, 3, 0x1019, "IDI_DEC"},
    {1, 4, 0x101A, "MENU_JUMP"},
    {2, 0, 0x1029, "ZOOM_PLUS"},
    {2, 1, 0x102A, "ZOOM_MINUS"},
    {2, 2, 0x102B, "IDI_LEFT"},
    {2, 3, 0x102C, "IDI_RIGHT"},
    {2, 4, 0x1027, "SHOW_GRID"},
    {2, 5, 0, "MENU_BACK"},
    {3, 0, kL1 | 0x101B, "START_AE"},
    {3, 1, 0x1087, "QUICK_MENU"},
    {3, 2, kOff | 0x108A, "AUTO_ADJUST"},
    {3, 6, kOff | 0x1073, "MENU_SAVE"},
    {4, 1, kL1 | 3, "AE_SETUP"},
    {4, 5, 0, "MENU_BACK"},
    {6, 0, 0x107C, "IDI_UP"},
    {6, 1, 0x107D, "IDI_DOWN"},
    {6, 2, 0x107E, "IDI_INC"},
    {6, 3, 0x107F, "IDI_DEC"},
    {6, 4, 0x1082, "MENU_SAVE"},
    {6, 5, 0x1081, "MENU_BACK"},
    {7, 0, 0x1083, "IDI_UP"},
    {7, 1, 0x1084, "IDI_DOWN"},
    {7, 2, 0x1085, "IDI_INC"},
    {7, 3, 0x1086, "IDI_DEC"},
    {7, 4, 0x1089, "MENU_SAVE"},
    {7, 6, 0x1088, "MENU_BACK"},
    {8, 0, 0x1130, "EV_CREATE"},
    {8, 1, 0x1131, "EV_CORRECT"},
    {8, 2, 0x1132, "EV_EDIT"},
    {8, 5, 0, "MENU_BACK"},
};

bool IsIcon(const char* text)
{
    return std::strncmp(text, "IDI_", 4) == 0;
}

}  // namespace

void CModuleAE::FillMenuTable()
{
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        // Keys from 6 upwards belong to this module only in menus 3 and 7, which use key 6;
        // elsewhere they have no owner.
        for (size_t key = 0; key < kOwnedKeys; ++key)
            m_pMenuOwner[menu][key] = key < 6 || menu == 3 || menu == 7 ? this : nullptr;
    }
    for (const AeKeyRow& row : kAeKeys) {
        m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
        // Icon names are stored once here, because UpdateMenuTexts skips them when the language
        // changes.
        if (IsIcon(row.text))
            m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.text;
    }
}

void CModuleAE::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    for (const AeKeyRow& row : kAeKeys) {
        if (IsIcon(row.text))
            continue;
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = GetText(row.text);
    }
    // Must come last: the loop has just written the table's start and grid texts, which would be
    // wrong while the device runs or the grid is shown.
    UpdateStateCaptions();
}

void CModuleAE::OnEnableButtons(int flags, int /*variant*/)
{
    if (!TakesEnableFlags(flags))
        return;
    // Bit n of `flags` enables key n: 0x05 leaves keys 0 and 2 usable and disables 1, 3, 4 and 5.
    // Key 6 also needs page 110.
    for (int key = 0; key < 6; ++key)
        SetKeyBit(m_nMenu, key, key, kStateDisableBit, (flags >> key & 1) == 0);
    SetKeyBit(m_nMenu, 6, 6, kStateDisableBit, !((flags >> 6 & 1) != 0 && m_nPage == 110));
}

// Held keys: to the quick-menu view or the first frequency page; a press enables the page's
// save key.
bool CModuleAE::ActOnHeldKey(int event, bool pressed)
{
    int saveMenu = 0;
    CModuleView* view = nullptr;
    if (event == 0x107E || event == 0x107F) {
        saveMenu = 6;
        view = QuickMenuView();
    } else if (event == 0x1085 || event == 0x1086) {
        saveMenu = 7;
        view = FindView("emitbasicband.dll");
    } else {
        return false;
    }
    if (view != nullptr) {
        // The view gets action 2 with direction 1 or 2 on press, and action 3 with 0 on release,
        // so it can tell when to stop.
        const LPARAM argument = event == 0x107E || event == 0x1085 ? 1 : 2;
        if (view->HasWindow())
            view->m_pWnd->PostMessage(WM_MODULEACTION, pressed ? 2 : 3, pressed ? argument : 0);
        if (pressed)
            SetKeyBit(saveMenu, 4, 4, kStateDisableBit, false);
    }
    // The event counts as handled even when its page is not open.
    return true;
}

// Changes no key itself; the start and stop captions follow when OnStateTelegram receives the same
// codes, 2 for running and 1 for stopped.
void CModuleAE::RequestRun(bool start)
{
    const BYTE data[] = {static_cast<BYTE>(start ? 2 : 1), 0};
    ::SendData(ModuleTelegram::kModuleState, m_nAddress, data, 2);
}

// `menu` is written only by the two envelope keys; the other events leave the caller's value, and
// unknown events do nothing.
void CModuleAE::ActOnOwnKey(int event, int& menu)
{
    switch (event) {
    case 3:
        SelectOwnScreen(110);
        break;
    case 0x1082:
        if (CModuleView* view = QuickMenuView()) {
            if (view->HasWindow())
                view->m_pWnd->PostMessage(WM_MODULEACTION, 7, 5);
            // The save key stays disabled until the next held-key press or an accepted set
            // telegram enables it again.
            SetKeyBit(6, 4, 4, kStateDisableBit, true);
        }
        break;
    case 0x108A:
        PostToActiveView(WM_MODULEACTION, 8, 0);
        break;
    case 0x1073:
        PostToActiveView(WM_GRAPHNAVIGATE, 48, 0);
        break;
    case 0x1089:
        if (CModuleView* view = FindView("emitbasicband.dll")) {
            if (view->HasWindow())
                view->m_pWnd->PostMessage(WM_MODULEACTION, 7, 5);
            SetKeyBit(7, 4, 4, kStateDisableBit, true);
        }
        break;
    case 0x1130:
    case 0x1131: {
        // Both keys send the same telegram and differ only in the last four bytes, 0x00 for create
        // and 0xFF for correct. Menu 0 follows at once, without waiting for the device's answer.
        const BYTE fill = event == 0x1130 ? 0x00 : 0xFF;
        const BYTE data[] = {1, 1, 0, 0, 0, 0, fill, fill, fill, fill};
        ::SendData(ModuleTelegram::kModuleState, m_nAddress, data, sizeof data);
        menu = 0;
        break;
    }
    default:
        break;
    }
}
