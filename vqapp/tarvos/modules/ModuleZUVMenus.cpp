// The soft-key menus of the mechanical balancer: the table of its 37 menus for both kinds of
// pre-balancing, the captions, the menu requests of the pages, the key events and the printing
// of the active page.
#include "vqapp/tarvos/modules/ModuleZUV.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "vqapp/tarvos/modules/TarvosLog.h"
#include "vqapp/tarvos/modules/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

#include <vector>

namespace {

// Tells which kind of pre-balancing a row belongs to. The same menu number can mean different
// things in the two kinds: menu 3 has one key in the old set and seven in the new one.
enum class Set { kBoth, kOld, kNew };

// The kind is kept in the row and turned into words only by CaptionOf, so the table itself holds
// no translated text and survives a change of language.
enum class Caption {
    kText,      // GetText(text, fallback); an icon name ("IDI...") stands as it is
    kLiteral,   // the text as it stands
    kWeight,    // the text of "WEIGHT" followed by the text
    kPlane,     // "<PLANE> 1 / <PLANE> 2"
    kSaveBack,  // "<MENU_SAVE> && <MENU_BACK>"
    kAdd,       // the text of "ADD" without trailing dots
};

// One key of one menu. The text may be null only for kPlane and kSaveBack, which build their
// captions from fixed lexicon keys.
struct KeyRow {
    Set set;
    int menu;
    int key;
    int code;  // event code and level byte (bit 28 included where a key starts disabled)
    Caption kind;
    const char* text;
    const char* fallback;
};

constexpr char kProgramTitle[] = "Korvel Cockpit";
// These bits sit above the 24 bits of the event code: kOp | 0x1003 is 0x01001003, and masking with
// 0xFFFFFF gives 0x1003 again. Comparisons of stored codes need that mask.
constexpr int kOp = 0x01000000;
constexpr int kOff = 0x10000000;

// Builds the rows of both kinds in one list: first those written out singly, then those that
// repeat over several menus. Within one kind a menu and key pair should occur once, since
// FillMenuTable writes in list order and a later row would replace an earlier one.
std::vector<KeyRow> BuildRows()
{
    using C = Caption;
    std::vector<KeyRow> rows = {
        // Menus of both kinds.
        {Set::kBoth, 0, 0, kOp | 0x1003, C::kText, "START_AUTO_BAL", nullptr},
        {Set::kBoth, 0, 1, kOp | 0x1, C::kText, "ZUV_MANUAL_BAL", nullptr},
        {Set::kBoth, 0, 2, kOp | 0x101D, C::kText, "START_NPOS", nullptr},
        {Set::kBoth, 0, 3, kOp | 0x1069, C::kText, "MENU_PREBALANCING", "ZUV_PREBAL"},
        {Set::kBoth, 0, 4, 0x13, C::kText, "SPECIAL_FUNCTIONS", nullptr},
        {Set::kBoth, 0, 5, 0x2, C::kText, "SETTINGS", nullptr},
        {Set::kBoth, 1, 0, kOp | 0x1004, C::kText, "IDI_SBA1", nullptr},
        {Set::kBoth, 1, 1, kOp | 0x1005, C::kText, "IDI_SBA2", nullptr},
        {Set::kBoth, 1, 2, kOp | 0x1006, C::kText, "IDI_SBA3", nullptr},
        {Set::kBoth, 1, 3, kOp | 0x1007, C::kText, "IDI_SBA4", nullptr},
        {Set::kBoth, 1, 5, kOp | 0x0, C::kText, "MENU_BACK", nullptr},
        {Set::kBoth, 2, 0, 0x100A, C::kText, "IDI_UP", nullptr},
        {Set::kBoth, 2, 1, 0x100B, C::kText, "IDI_DOWN", nullptr},
        {Set::kBoth, 2, 2, 0x100C, C::kText, "IDI_INC", nullptr},
        {Set::kBoth, 2, 3, 0x100D, C::kText, "IDI_DEC", nullptr},
        {Set::kBoth, 2, 4, 0x100E, C::kText, "MENU_JUMP", nullptr},
        {Set::kBoth, 19, 1, kOp | 0x15, C::kText, "SPECTRUM", nullptr},
        {Set::kBoth, 19, 5, 0x0, C::kText, "MENU_BACK", nullptr},
        {Set::kBoth, 21, 0, 0x1077, C::kText, "IDI_UP", nullptr},
        {Set::kBoth, 21, 1, 0x1078, C::kText, "IDI_DOWN", nullptr},
        {Set::kBoth, 21, 2, 0x1079, C::kText, "IDI_INC", nullptr},
        {Set::kBoth, 21, 3, 0x107A, C::kText, "IDI_DEC", nullptr},
        {Set::kBoth, 21, 5, 0x107B, C::kText, "PRINT", nullptr},
        {Set::kBoth, 21, 6, 0x1075, C::kText, "ZUV_SPECTRUM_START", nullptr},
        // Old pre-balancing.
        {Set::kOld, 3, 6, kOff | 0x103B, C::kText, "MENU_SAVE", nullptr},
        {Set::kOld, 4, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 4, 6, 0x102F, C::kText, "MENU_NEXT", nullptr},
        {Set::kOld, 5, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 5, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
        {Set::kOld, 6, 1, 0x103A, C::kText, "MENU_EXTRAS", nullptr},
        {Set::kOld, 6, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 6, 6, 0x102F, C::kText, "MENU_NEXT", nullptr},
        {Set::kOld, 7, 1, 0x103E, C::kText, "CHECK_WEIGHTS", nullptr},
        {Set::kOld, 7, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 7, 6, kOff | 0x103B, C::kText, "MENU_SAVE", nullptr},
        {Set::kOld, 8, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 8, 6, 0x1032, C::kText, "MENU_OK", nullptr},
        {Set::kOld, 9, 1, 0x1033, C::kText, "MENU_REBAL", nullptr},
        {Set::kOld, 9, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 9, 6, 0x1032, C::kText, "MENU_OK", nullptr},
        {Set::kOld, 10, 0, 0x1036, C::kText, "IDI_SBA1", nullptr},
        {Set::kOld, 10, 1, 0x1035, C::kText, "IDI_SBA2", nullptr},
        {Set::kOld, 10, 2, 0x1037, C::kText, "IDI_SBA3", nullptr},
        {Set::kOld, 10, 3, 0x1034, C::kText, "IDI_SBA4", nullptr},
        {Set::kOld, 10, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 10, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
        {Set::kOld, 13, 0, 0x1030, C::kText, "IDI_UP", nullptr},
        {Set::kOld, 13, 1, 0x1031, C::kText, "IDI_DOWN", nullptr},
        {Set::kOld, 13, 2, 0x103F, C::kAdd, "ADD", nullptr},
        {Set::kOld, 13, 3, 0x1040, C::kText, "MENU_DELETE", nullptr},
        {Set::kOld, 13, 4, 0x1041, C::kText, "MENU_BACK", nullptr},
        {Set::kOld, 13, 5, 0x103D, C::kText, "MENU_JUMP", nullptr},
        {Set::kOld, 13, 6, 0x103B, C::kText, "MENU_SAVE", nullptr},
        // New pre-balancing.
        {Set::kNew, 3, 0, 0x118D, C::kText, "IDI_UP", nullptr},
        {Set::kNew, 3, 1, 0x118E, C::kText, "IDI_DOWN", nullptr},
        {Set::kNew, 3, 2, 0x118F, C::kText, "IDI_INC", nullptr},
        {Set::kNew, 3, 3, 0x1190, C::kText, "IDI_DEC", nullptr},
        {Set::kNew, 3, 4, 0x1191, C::kText, "MENU_JUMP", nullptr},
        {Set::kNew, 3, 5, 0x1192, C::kText, "PB_SETUP_TEXT", nullptr},
        {Set::kNew, 3, 6, 0x1193, C::kText, "MENU_REBAL", nullptr},
        {Set::kNew, 5, 0, 0x1196, C::kText, "MENU_EXTRAS", nullptr},
        {Set::kNew, 7, 1, 0x1193, C::kText, "MENU_REBAL", nullptr},
        {Set::kNew, 7, 6, 0x119E, C::kSaveBack, nullptr, nullptr},
        {Set::kNew, 10, 1, 0x119D, C::kText, "CHECK_WEIGHTS", nullptr},
        {Set::kNew, 16, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {Set::kNew, 17, 0, 0x1197, C::kText, "IDI_SBA1", nullptr},
        {Set::kNew, 17, 1, 0x1198, C::kText, "IDI_SBA2", nullptr},
        {Set::kNew, 17, 2, 0x1199, C::kText, "IDI_SBA3", nullptr},
        {Set::kNew, 17, 3, 0x119A, C::kText, "IDI_SBA4", nullptr},
        {Set::kNew, 18, 0, 0x119B, C::kText, "IDI_INC", nullptr},
        {Set::kNew, 18, 1, 0x119C, C::kText, "IDI_DEC", nullptr},
        {Set::kNew, 22, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_SELECT_DIFFERENT_WEIGHT_POS"},
        {Set::kNew, 22, 2, 0x11A7, C::kText, "WEIGHT_RESTORE", nullptr},
        {Set::kNew, 31, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {Set::kNew, 31, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {Set::kNew, 32, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {Set::kNew, 32, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {Set::kNew, 32, 2, 0x11A7, C::kText, "WEIGHT_RESTORE", nullptr},
        {Set::kNew, 33, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {Set::kNew, 34, 0, 0x1196, C::kText, "MENU_SELECT_DIFFERENT_WEIGHT_POS", nullptr},
        {Set::kNew, 35, 0, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_SELECT_DIFFERENT_WEIGHT_POS"},
    };
    // Old set: menus 11 and 12 (12 as 11 with two keys of its own).
    for (int menu : {11, 12}) {
        rows.push_back({Set::kOld, menu, 0, 0x1030, C::kText, "IDI_UP", nullptr});
        rows.push_back({Set::kOld, menu, 1, 0x1031, C::kText, "IDI_DOWN", nullptr});
        // This key and the next act on press and release in ActOnOldPrebalancingEvent; the other
        // keys of these menus act once, on the final edge.
        rows.push_back({Set::kOld, menu, 2, 0x1038, C::kText, "IDI_INC", nullptr});
        rows.push_back({Set::kOld, menu, 3, 0x1039, C::kText, "IDI_DEC", nullptr});
        rows.push_back({Set::kOld, menu, 5, 0x103D, C::kText, "MENU_JUMP", nullptr});
    }
    rows.push_back({Set::kOld, 11, 6, 0x1032, C::kText, "MENU_OK", nullptr});
    rows.push_back({Set::kOld, 12, 4, 0x1042, C::kText, "EDIT_SCREWTABLE", nullptr});
    rows.push_back({Set::kOld, 12, 6, 0x103B, C::kText, "MENU_SAVE", nullptr});
    // New set: MENU_NEXT and MENU_CANCEL where they stand.
    for (int menu : {4, 5, 8, 10, 11, 12, 13, 14, 15, 17, 18, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35})
        rows.push_back({Set::kNew, menu, 5, 0x1194, C::kText, "MENU_NEXT", nullptr});
    for (int menu = 4; menu <= 35; ++menu) {
        // Menu 7 already has its save-and-back key in this place, and 19 to 21 are not
        // pre-balancing menus; a cancel row for 21 would replace the shared spectrum key.
        if (menu != 7 && menu != 9 && menu != 19 && menu != 20 && menu != 21)
            rows.push_back({Set::kNew, menu, 6, 0x1195, C::kText, "MENU_CANCEL", nullptr});
    }
    for (int menu : {8, 11}) {
        // The arrow decides the value posted later: the codes marked << send 2 while held, those
        // marked >> send 1.
        rows.push_back({Set::kNew, menu, 0, 0x11A0, C::kWeight, " 1 <<", nullptr});
        rows.push_back({Set::kNew, menu, 1, 0x119F, C::kWeight, " 1 >>", nullptr});
        rows.push_back({Set::kNew, menu, 2, 0x11A2, C::kWeight, " 2 <<", nullptr});
        rows.push_back({Set::kNew, menu, 3, 0x11A1, C::kWeight, " 2 >>", nullptr});
    }
    for (int menu : {12, 13}) {
        rows.push_back({Set::kNew, menu, 0, 0x11A4, C::kText, "ZUV_NEUTRALPOSITION", nullptr});
        rows.push_back({Set::kNew, menu, 1, 0x11A5, C::kText, "CHANGE_WEIGHT_POSITION", nullptr});
    }
    for (int menu : {14, 15})
        rows.push_back({Set::kNew, menu, 0, 0x11A4, C::kText, "ZUV_NEUTRALPOSITION", nullptr});
    for (int menu : {11, 13, 15})
        rows.push_back({Set::kNew, menu, 4, 0x11A3, C::kPlane, nullptr, nullptr});
    // Eight menus are covered by two independent choices. Odd numbers are for weight 1 and even
    // ones for weight 2, while the step is 1 degree in 23, 24, 27 and 28 and 10 degrees in the
    // rest. Menu 26, for example, gets weight 2 and 10 degrees.
    for (int menu = 23; menu <= 30; ++menu) {
        const bool odd = menu % 2 == 1;
        const bool fine = menu == 23 || menu == 24 || menu == 27 || menu == 28;
        rows.push_back({Set::kNew, menu, 0, 0x11A9, C::kLiteral, "<<", nullptr});
        rows.push_back({Set::kNew, menu, 1, 0x11A8, C::kLiteral, ">>", nullptr});
        rows.push_back({Set::kNew, menu, 2, 0x11AA, C::kWeight, odd ? " 1" : " 2", nullptr});
        // The two escaped bytes are the degree sign in UTF-8.
        rows.push_back({Set::kNew, menu, 3, 0x11AB, C::kLiteral, fine ? "1\xC2\xB0" : "10\xC2\xB0", nullptr});
        // Only 23 to 26 offer the plane key; 27 to 30 leave key 4 without a row.
        if (menu <= 26)
            rows.push_back({Set::kNew, menu, 4, 0x11AC, C::kPlane, nullptr, nullptr});
    }
    return rows;
}

const std::vector<KeyRow>& Rows()
{
    // Built on the first call and shared by all modules from then on. It holds both kinds, so
    // callers filter with InSet.
    static const std::vector<KeyRow> rows = BuildRows();
    return rows;
}

bool InSet(Set set, bool old)
{
    // For a row of one kind the two comparisons must agree: a kNew row with old false gives false
    // == false and is taken, with old true it is left out.
    return set == Set::kBoth || (set == Set::kOld) == old;
}

CString CaptionOf(const KeyRow& row)
{
    switch (row.kind) {
    case Caption::kText:
        // Icon names are not lexicon keys, so they must bypass GetText and stay unchanged for
        // whoever draws the key.
        if (CString(row.text).Left(3) == "IDI")
            return row.text;
        return GetText(row.text, row.fallback);
    case Caption::kLiteral:
        return row.text;
    case Caption::kWeight:
        return GetText("WEIGHT") + row.text;
    case Caption::kPlane:
        return GetText("PLANE") + " 1 / " + GetText("PLANE") + " 2";
    case Caption::kSaveBack:
        // The doubled ampersand is the usual Windows way to show a single one, as a lone & marks a
        // shortcut letter.
        return GetText("MENU_SAVE") + " && " + GetText("MENU_BACK");
    case Caption::kAdd: {
        CString text = GetText("ADD");
        // A lexicon text such as "Add..." becomes "Add".
        text.TrimRight('.');
        return text;
    }
    }
    return CString();
}

bool IsPrebalancingMenu(int menu, bool old)
{
    // The new range has a gap at 19 to 21, whose menus are shared by both kinds.
    return old ? (menu >= 3 && menu <= 13) : ((menu >= 3 && menu <= 18) || (menu >= 22 && menu <= 35));
}

}  // namespace

// Writes codes and owners for the kind now in use, and no captions. Places without a row keep the
// code they had, so the function does not clear what another kind left behind.
void CModuleZUV::FillMenuTable()
{
    const bool old = m_bUseOldPrebalancing != 0;
    for (int menu = 0; menu < kMenuCount; ++menu) {
        const auto m = static_cast<size_t>(menu);
        for (size_t key = 0; key < 6; ++key)
            m_pMenuOwner[m][key] = this;
        // The seventh key belongs to the module only in the spectrum and pre-balancing menus;
        // elsewhere its owner is null.
        m_pMenuOwner[m][6] = menu == kMenuSpectrum || IsPrebalancingMenu(menu, old) ? this : nullptr;
    }
    for (const KeyRow& row : Rows()) {
        if (InSet(row.set, old))
            m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
    }
}

void CModuleZUV::LoadMenuCaptions()
{
    const bool old = m_bUseOldPrebalancing != 0;
    for (const KeyRow& row : Rows()) {
        if (!InSet(row.set, old))
            continue;
        // The codes of these keys change while the module runs, so a fixed caption from the table
        // could contradict the action behind the key.
        if (row.menu == kMenuMain && (row.key == 0 || row.key == 2 || row.key == 3))
            continue;  // follow the device's state and the partner
        // This key switches between start and stop; UpdateMenuTexts sets its caption from the
        // current code.
        if (row.menu == kMenuSpectrum && row.key == 6)
            continue;
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = CaptionOf(row);
    }
}

// Called to bring every text up to date: the pages are told to redraw and reload theirs, then the
// captions that depend on state are set around the fixed ones from LoadMenuCaptions.
void CModuleZUV::UpdateMenuTexts()
{
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != nullptr;) {
        CModuleView* view = m_viewList.GetNext(pos);
        if (view->HasWindow()) {
            view->m_pWnd->Invalidate();
            view->m_pWnd->PostMessage(WM_LANGUAGECHANGED, 0, 0);
        }
    }
    OnModuleIdentified();
    CString& npos = m_strMenuCaption[kMenuMain][2];
    // The stored code tells what the key would do now. The mask removes the level and disable
    // bits, so a locked key still compares equal to 0x101D.
    if ((m_nMenuCode[kMenuMain][2] & 0xFFFFFF) == 0x101D)
        npos = GetText("START_NPOS");
    else
        npos = GetText(m_bNposEnd ? "END_NPOS" : "STOP_NPOS");
    // May follow the captions set above because it skips the keys of the main menu that depend on
    // state.
    LoadMenuCaptions();
    m_strMenuCaption[kMenuSpectrum][6] =
        GetText((m_nMenuCode[kMenuSpectrum][6] & 0xFFFFFF) == 0x1076 ? "ZUV_SPECTRUM_STOP" : "ZUV_SPECTRUM_START");
}

// Accepts the menu number a page asks for, converts it for the new kind and returns the content of
// the resulting menu. A number outside the table changes nothing and leaves the output arrays
// untouched.
void CModuleZUV::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    if (menu < 0 || menu >= kMenuCount)
        return;
    // In the new kind the pages count differently from the table: 6 and 7 become 17 and 18, 8 to
    // 18 move down by two and 23 to 36 by one, so 8 gives 6 and 36 gives 35. Other numbers pass
    // unchanged.
    int mapped = menu;
    if (!m_bUseOldPrebalancing) {
        if (menu == 6)
            mapped = 17;
        else if (menu == 7)
            mapped = 18;
        else if (menu >= 8 && menu <= 18)
            mapped = menu - 2;
        else if (menu >= 23 && menu <= 36)
            mapped = menu - 1;
    }
    // The converted number is stored, so later tests of m_nMenu, such as the one for menu 7, mean
    // the table's numbering.
    m_nMenu = mapped;
    GetMenu(codes, captions, owners);
}

void CModuleZUV::OnEnableButtons(int flags, int /*variant*/)
{
    // Only old pre-balancing pages and the spectrum menu under the old kind may lock keys this
    // way; a late message must not lock keys of the main or manual menu.
    if (!m_bUseOldPrebalancing || !((m_nMenu >= 2 && m_nMenu <= 13) || m_nMenu == kMenuSpectrum))
        return;
    for (int key = 0; key < kOwnedKeys; ++key)
        SetKeyBit(m_nMenu, key, key, kPageDisableBit, (flags & (1 << key)) == 0);
}

// Changes only the keys named in mask. With mask 0x3 and states 0x2, key 0 is disabled, key 1 is
// enabled and the others keep their state.
void CModuleZUV::OnEnableButtonsEx(int mask, int states)
{
    for (int key = 0; key < kOwnedKeys; ++key) {
        if ((mask & (1 << key)) != 0)
            SetKeyBit(m_nMenu, key, key, kPageDisableBit, (states & (1 << key)) == 0);
    }
}

// --- Key events ----------------------------------------------------------------------------------

void CModuleZUV::PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(message, wParam, lParam);
}

void CModuleZUV::SendToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Waits until the page has handled the message, unlike PostToActiveView, which only queues it.
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->SendMessage(message, wParam, lParam);
}

void CModuleZUV::SelectOwnScreen(int page)
{
    // GetParent needs a window, so the handle is tested first.
    if (CWnd* control = m_hWnd != nullptr ? GetParent() : nullptr)
        control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), static_cast<LPARAM>(m_nAddress));
    // The new screen brings another menu, and the release of this key must not act on it.
    m_bKeyUpHandled = 1;
}

// Offers the event first to the handler of the current pre-balancing kind and passes it to
// ActOnEvent only if that one declines. Each handler gets both edges and decides itself whether it
// acts on the final one alone or for as long as the key is held.
void CModuleZUV::ProcessEvent(short execState, int event, short softkeyState)
{
    // Drops the release that belongs to a press already used for a change of menu or screen. The
    // next press clears the mark.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    bool acted = false;
    if (m_bUseOldPrebalancing)
        acted = ActOnOldPrebalancingEvent(event, final, pressed);
    else
        acted = ActOnNewPrebalancingEvent(event, final, pressed);
    if (!acted)
        ActOnEvent(event, final, pressed);
    // Small codes are menu numbers too: 0x15 opens menu 21. The number is stored after the action,
    // because ActOnEvent still needs the menu the key was pressed in.
    if (final && event >= 0 && event <= 36) {
        m_nMenu = event;
        m_bKeyUpHandled = 1;
    }
}

void CModuleZUV::ActOnEvent(int event, bool final, bool pressed)
{
    if (event >= 0x1004 && event <= 0x1007) {  // the manual-balancing keys act while held
        if (pressed) {
            // Codes 0x1004 to 0x1007 give key numbers 1 to 4. The repeat is started before the
            // telegram, which takes its key number from m_nHeldKey.
            StartKeyRepeat(event - 0x1003);
            SendState(m_nAddress, 5, static_cast<BYTE>(m_nHeldKey));
        } else {
            // The repeat ends before the key number is cleared, and state 4 returns the device to
            // what event 0x1 set on entering manual balancing.
            StopKeyRepeat();
            m_nHeldKey = 0;
            SendState(m_nAddress, 4, 0);
        }
        return;
    }
    // Handled before the test for the final edge because the page needs the release as well, to
    // end the stepping: (2, 1) or (2, 2) on the press, (3, 0) on the release.
    if (event == 0x100C || event == 0x100D) {
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, pressed ? (event == 0x100C ? 1 : 2) : 0);
        return;
    }
    if (!final)
        return;
    switch (event) {
    case 0x0:
        // Going back ends manual balancing only if that menu was open; from other menus no
        // telegram is sent.
        if (m_nMenu == kMenuManual)
            SendState(m_nAddress, 1, 0);
        break;
    case 0x1:
        SendState(m_nAddress, 4, 0);
        break;
    case 0x2:
        SelectOwnScreen(100);
        break;
    case 0x15:
        // State 8 is what event 0x1075 starts, so a run still in progress is ended before its
        // screen is opened.
        if (m_nModuleState == 8)
            SendState(m_nAddress, 1, 0);
        SelectOwnScreen(120);
        break;
    case 0x1003:
        SendState(m_nAddress, 2, 0);
        break;
    case 0x100A:
        PostToActiveView(WM_MODULEACTION, 4, 2);
        break;
    case 0x100B:
        PostToActiveView(WM_MODULEACTION, 4, 1);
        break;
    case 0x100E:
        PostToActiveView(WM_MODULEACTION, 1, 0);
        break;
    case 0x1015:
    case 0x101E:
    case 0x1076:
        SendState(m_nAddress, 1, 0);
        break;
    case 0x101D:
        SendState(m_nAddress, 6, 0);
        break;
    case 0x1069:
    case 0x10B4:
        // Choosing the screen again while it is shown would rebuild it for nothing.
        if (m_nPage != 110)
            SelectOwnScreen(110);
        break;
    case 0x1075:
        SendState(m_nAddress, 8, 0);
        break;
    case 0x1077:
    case 0x1078:
        SendToActiveView(WM_GRAPHNAVIGATE, 80, 0);
        break;
    case 0x1079:
        SendToActiveView(WM_GRAPHNAVIGATE, 64, 0);
        break;
    case 0x107A:
        SendToActiveView(WM_GRAPHNAVIGATE, 79, 0);
        break;
    case 0x107B:
        PrintActivePage();
        break;
    default:
        break;
    }
}

// Turns codes 0x102E to 0x1042 into step numbers for the active page. It returns true for each
// code in the range, even on an edge without effect, so ActOnEvent does not see them.
bool CModuleZUV::ActOnOldPrebalancingEvent(int event, bool final, bool pressed)
{
    if (event < 0x102E || event > 0x1042)
        return false;
    if (event == 0x1038 || event == 0x1039) {
        // Each held key has a step for either edge: 0x1038 posts 10 on the press and 11 on the
        // release, 0x1039 posts 12 and 13.
        const WPARAM step = event == 0x1038 ? (pressed ? 10 : 11) : (pressed ? 12 : 13);
        PostToActiveView(WM_PREBALSTEP, step, 0);
        return true;
    }
    if (!final)
        return true;
    // Indexed by the distance from 0x102E, with 21 entries for the 21 codes of the range: 0x103F
    // is entry 17 and gives step 21. The two -1 entries stand for 0x1038 and 0x1039, which were
    // dealt with above. Widening the range needs a longer table.
    static const int kSteps[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  -1,
                                 -1, 14, 15, 16, 17, 18, 21, 22, 23, 24};
    const int step = kSteps[event - 0x102E];
    if (step >= 0)
        PostToActiveView(WM_PREBALSTEP, static_cast<WPARAM>(step), 0);
    return true;
}

// Handles codes 0x118D to 0x11AC. Most are posted to the page under their own code on the final
// edge, while the first seven have fixed action numbers and the arrow keys report both edges.
bool CModuleZUV::ActOnNewPrebalancingEvent(int event, bool final, bool pressed)
{
    if (event < 0x118D || event > 0x11AC)
        return false;
    // Tells the page that the key was pressed in menu 7, where some codes are also found that
    // other menus use: 0x1193 stands in menus 3 and 7.
    const LPARAM m7 = m_nMenu == 7 ? 5 : 0;
    switch (event) {
    case 0x118D:
        if (final)
            PostToActiveView(WM_MODULEACTION, 4, 2);
        return true;
    case 0x118E:
        if (final)
            PostToActiveView(WM_MODULEACTION, 4, 1);
        return true;
    case 0x118F:
    case 0x1190:
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, pressed ? (event == 0x118F ? 1 : 2) : 0);
        return true;
    case 0x1191:
        if (final)
            PostToActiveView(WM_MODULEACTION, 1, 0);
        return true;
    case 0x1192:
        if (final)
            PostToActiveView(WM_MODULEACTION, 102, 0);
        return true;
    case 0x1193:
        if (final) {
            // Two messages in this order: posted messages keep their sequence, so the page handles
            // 103 before the code itself.
            PostToActiveView(WM_MODULEACTION, 103, 0);
            PostToActiveView(WM_MODULEACTION, 0x1193, m7);
        }
        return true;
    case 0x119F:
    case 0x11A1:
    case 0x11A8:
        // The release is sent as 0 under the same code, so the page can tell which movement ends.
        PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), pressed ? 1 : 0);
        return true;
    case 0x11A0:
    case 0x11A2:
    case 0x11A9:
        PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), pressed ? 2 : 0);
        return true;
    default:
        if (final)
            PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), m7);
        return true;
    }
}

// Prints the active page as a one-page job on the printer the user picks. Cancelling the dialog or
// getting no device context ends it before a job exists.
void CModuleZUV::PrintActivePage()
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_RETURNDC,
                        m_hWnd != nullptr ? GetParent() : nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    const HDC printer = dialog.GetPrinterDC();
    if (printer == nullptr)
        return;
    if (m_hWnd != nullptr) {
        // Both calls together repaint the module's window at once instead of leaving it until
        // printing is over.
        Invalidate(FALSE);
        UpdateWindow();
    }
    // Zeroing leaves the output name null, so the job goes to the printer and not into a file.
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = kProgramTitle;
    if (::StartDoc(printer, &info) > 0) {
        ::StartPage(printer);
        const bool page = m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd());
        // The page draws straight into the printer's device context, so the message has to be
        // sent, not posted: the context is deleted at the end of this function. A result of 0
        // means the page cannot print.
        if (page && m_pActiveView->SendMessage(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer), 0) == 0) {
            ::AbortDoc(printer);
            ::MessageBox(m_hWnd, GetText("PRINTING_NOT_SUPPORTED"), kProgramTitle, MB_OK | MB_ICONWARNING);
        }
        ::EndPage(printer);
        ::EndDoc(printer);
    } else {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "the print job did not start");
    }
    ::DeleteDC(printer);
}
