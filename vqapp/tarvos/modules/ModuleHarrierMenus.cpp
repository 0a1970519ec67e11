// The soft-key menus of the Harrier module: the table of its ten menus, the captions, its own key
// events and the enabling of keys by the pages (the keys both acoustic-emission classes share
// are CEmissionModule's).
#include "vqapp/tarvos/modules/ModuleHarrier.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstring>

namespace {

// kText and kAeText rows name a lexicon entry that GetText turns into the current language,
// kAeText with "AE " in front; a kIcon row is itself the caption, an icon name that no language
// change touches.
enum class HarrierText { kText, kIcon, kAeText };

struct HarrierKeyRow {
    int menu;
    int key;
    int code;
    HarrierText kind;
    const char* text;
};

using T = HarrierText;
// Both FillMenuTable and UpdateMenuTexts walk this table, so a key needs only one row for its code
// and its caption. The low 24 bits of a code carry the event; flags such as kL1 or kOff are ORed
// in. Menus 5 and 9 have no row, and neither do the gaps in other menus, so both loops leave those
// keys untouched.
const HarrierKeyRow kHarrierKeys[] = {
    {0, 0, kL1 | 0x101B, T::kText, "START_SUPERVISION"},
    {0, 1, kL6 | 2, T::kText, "VIEW"},
    {0, 2, kL1 | 0x1080, T::kText, "QUICK_MENU"},
    {0, 3, kL2 | 8, T::kText, "ENVVIEW1"},
    {0, 4, 4, T::kText, "SPECIAL_FUNCTIONS"},
    {0, 5, kL1 | 1, T::kText, "SETTINGS"},
    {1, 0, 0x1016, T::kIcon, "IDI_UP"},
    {1, 1, 0x1017, T::kIcon, "IDI_DOWN"},
    {1, 2, 0x1018, T::kIcon, "IDI_INC"},
    {1, 3, 0x1019, T::kIcon, "IDI_DEC"},
    {1, 4, 0x1162, T::kText, "QUICK_MENU"},
    {1, 5, 0x101A, T::kText, "MENU_JUMP"},
    {1, 6, 0x1164, T::kText, "MENU_UNDO"},
    {2, 0, 0x1029, T::kText, "ZOOM_PLUS"},
    {2, 1, 0x102A, T::kText, "ZOOM_MINUS"},
    {2, 2, 0x102B, T::kIcon, "IDI_LEFT"},
    {2, 3, 0x102C, T::kIcon, "IDI_RIGHT"},
    {2, 4, 0x1027, T::kText, "SHOW_GRID"},
    {2, 5, 0, T::kText, "MENU_BACK"},
    {3, 0, kL1 | 0x101B, T::kText, "START_AE"},
    {3, 1, 0x1087, T::kAeText, "QUICK_MENU"},
    {3, 2, kOff | 0x108A, T::kText, "AUTO_ADJUST"},
    {3, 6, kOff | 0x108D, T::kText, "MENU_UNDO"},
    {4, 1, kL1 | 3, T::kAeText, "AE_SETUP"},
    {4, 5, 0, T::kText, "MENU_BACK"},
    {6, 0, 0x107C, T::kIcon, "IDI_UP"},
    {6, 1, 0x107D, T::kIcon, "IDI_DOWN"},
    {6, 2, 0x107E, T::kIcon, "IDI_INC"},
    {6, 3, 0x107F, T::kIcon, "IDI_DEC"},
    {6, 4, 0x1166, T::kText, "MENU_UNDO"},
    {6, 5, 0x1081, T::kText, "MENU_BACK"},
    {7, 0, 0x1083, T::kIcon, "IDI_UP"},
    {7, 1, 0x1084, T::kIcon, "IDI_DOWN"},
    {7, 2, 0x1085, T::kIcon, "IDI_INC"},
    {7, 3, 0x1086, T::kIcon, "IDI_DEC"},
    {7, 6, 0x1088, T::kText, "MENU_BACK"},
    {8, 0, 0x1130, T::kText, "EV_CREATE"},
    {8, 1, 0x1131, T::kText, "EV_CORRECT"},
    {8, 2, 0x1132, T::kText, "EV_EDIT"},
    {8, 5, 0, T::kText, "MENU_BACK"},
};

}  // namespace

void CModuleHarrier::FillMenuTable()
{
    for (size_t menu = 0; menu < kMenuCount; ++menu) {
        // The whole chain of || is the condition of the ?: operator. Keys 0 to 5 belong to this
        // module in each menu, higher keys only in menus 1, 3 and 7, which are the menus whose
        // rows use key 6.
        for (size_t key = 0; key < kOwnedKeys; ++key)
            m_pMenuOwner[menu][key] = key < 6 || menu == 1 || menu == 3 || menu == 7 ? this : nullptr;
    }
    for (const HarrierKeyRow& row : kHarrierKeys) {
        m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
        // Icon captions are stored once here; text captions are left to UpdateMenuTexts, which
        // must run again after each language change.
        if (row.kind == HarrierText::kIcon)
            m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.text;
    }
}

void CModuleHarrier::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    for (const HarrierKeyRow& row : kHarrierKeys) {
        CString& caption = m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)];
        if (row.kind == HarrierText::kText)
            caption = GetText(row.text);
        else if (row.kind == HarrierText::kAeText)
            caption = CString("AE ") + GetText(row.text);
    }
    // Key 4 of menu 1 is the one key whose code OnEnableButtons switches at run time, while the
    // loop has just given it the table's QUICK_MENU. The caption is therefore chosen again from
    // the code, with the flag byte masked off, so that kL1 | 0x1163 still counts as 0x1163.
    m_strMenuCaption[1][4] = GetText((m_nMenuCode[1][4] & 0xFFFFFF) == 0x1163 ? "TOGGLE_TREE" : "QUICK_MENU");
    UpdateStateCaptions();
}

// Bits 0 to 5 of flags enable keys 0 to 5 of the current menu, and a cleared bit disables its key:
// 0x2F disables key 4 alone. The variant picks the event of key 4, 0x1162 for 0 and 0x1163
// otherwise, which ActOnOwnKey later turns into action 80 or 81.
void CModuleHarrier::OnEnableButtons(int flags, int variant)
{
    if (!TakesEnableFlags(flags))
        return;
    for (int key = 0; key < 5; ++key)
        SetKeyBit(m_nMenu, key, key, kStateDisableBit, (flags >> key & 1) == 0);
    const int top = m_nMenuCode[1][4] & 0xFF000000;
    const size_t menu = static_cast<size_t>(m_nMenu);
    m_nMenuCode[menu][4] = top | (variant == 0 ? 0x1162 : 0x1163);
    m_strMenuCaption[menu][4] = GetText(variant == 0 ? "QUICK_MENU" : "TOGGLE_TREE");
    SetKeyBit(m_nMenu, 5, 5, kStateDisableBit, (flags >> 5 & 1) == 0);
}

void CModuleHarrier::OnEnableButtonsEx(int mask, int states)
{
    // A key changes only if its mask bit is set; its bit in states then decides. With mask 5 and
    // states 1, key 0 is enabled, key 2 is disabled and the others keep their state.
    for (int key = 0; key < kOwnedKeys; ++key) {
        if ((mask >> key & 1) != 0)
            SetKeyBit(m_nMenu, key, key, kStateDisableBit, (states >> key & 1) == 0);
    }
}

// Held keys: to the quick-menu view or the frequency page.
bool CModuleHarrier::ActOnHeldKey(int event, bool pressed)
{
    CModuleView* view = nullptr;
    if (event == 0x107E || event == 0x107F)
        view = QuickMenuView();
    else if (event == 0x1085 || event == 0x1086)
        view = FindView("harrier_freq.dll");
    else
        return false;
    // Increment keys give 1 and decrement keys 2. Pressing 0x1086 posts action 2 with argument 2,
    // and releasing it posts action 3 with argument 0, so the view can tell the start of a hold
    // from its end.
    const LPARAM argument = event == 0x107E || event == 0x1085 ? 1 : 2;
    if (view != nullptr && view->HasWindow())
        view->m_pWnd->PostMessage(WM_MODULEACTION, pressed ? 2 : 3, pressed ? argument : 0);
    // The event counts as handled even when there was no window to post to; false is returned only
    // for events that are not one of these four keys.
    return true;
}

void CModuleHarrier::RequestRun(bool start)
{
    Harrier::CModuleStateRequest request("CModuleHarrier");
    request.SetModuleState(start ? Harrier::CModuleStateRequest::eAEStarted : Harrier::CModuleStateRequest::eAEStopped);
    SetModuleState(request);
}

void CModuleHarrier::ActOnOwnKey(int event, int& menu)
{
    const auto toView = [](CModuleView* view, UINT message, WPARAM wParam, LPARAM lParam) {
        if (view != nullptr && view->HasWindow())
            view->m_pWnd->PostMessage(message, wParam, lParam);
    };
    // Events without a case leave the caller's menu as it was passed in. The views are reached by
    // posting, so none of them has acted yet when this method returns.
    switch (event) {
    case 3:
        // The frequency page opens only when the transmit address is the one that may configure
        // rates; otherwise the user gets a warning and menu falls back to 0.
        if (::GetTransmitAddress() == kRateConfiguringAddress) {
            SelectOwnScreen(110);
        } else {
            ::MessageBox(nullptr, GetText("ADDRESS_ERRROR"), kProgramTitle, MB_OK | MB_ICONWARNING);
            menu = 0;
            m_bKeyUpHandled = 1;
        }
        break;
    case 0x1162:
        PostToActiveView(WM_MODULEACTION, 80, 0);
        break;
    case 0x1163:
        PostToActiveView(WM_MODULEACTION, 81, 0);
        break;
    case 0x1164:
        PostToActiveView(WM_MODULEACTION, 101, 0);
        break;
    case 0x1166:
        toView(QuickMenuView(), WM_MODULEACTION, 7, 6);
        break;
    case 0x108A:
        PostToActiveView(WM_MODULEACTION, 8, 7);
        break;
    case 0x108D:
        toView(FindView("harrier_freq.dll"), WM_MODULEACTION, 8, 6);
        break;
    case 0x1130:
    case 0x1131:
        // Create and correct share one message and differ only in the last parameter, 0 against
        // -1; both return to menu 0.
        PostMessageToViews(WM_ENVELOPEACCEPT, 0, event == 0x1130 ? 0 : -1, "harrier002.dll");
        menu = 0;
        break;
    default:
        break;
    }
}
