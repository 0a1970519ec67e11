// The soft-key menus of the pre-balancer: the event table (level and caption of every event), the
// layout of the 37 menus, the pre-balancing keys of menu 0 that follow the active set, and what
// every key event does.
#include "vqapp/tarvos/modules/ModulePBA.h"

#include "vqapp/tarvos/modules/KeyCaption.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/wren/SetParams.h"

namespace {

// A key code joins two parts with a bitwise or: the event number in the low 24 bits and the level
// above them. kExpert | 4486 gives 0x02001186, and masking that with 0xFFFFFF gives back 4486. The
// lock bits lie above the mask too, so they never disturb the event number.
constexpr int kObserver = 0x00000000;
constexpr int kOperator = 0x01000000;
constexpr int kExpert = 0x02000000;
constexpr int kPageLockBit = 0x10000000;  // the page's enabling (bit 27 is the device's lock)
constexpr int kNone = 0;                  // a key not in use in the layout

using PbaCaption = KeyCaption;

// Decides when a key event reaches the active view and with which parameters. The two final kinds
// wait for the notification whose state equals execState. The held kinds post on press and again
// on release, whatever execState is, so the view learns both when the key goes down and when it
// comes up.
enum class Action {
    kNone,
    kFinal,        // WM_MODULEACTION (wParam, lParam) on the final notification
    kFinalEvent,   // WM_MODULEACTION (event, x) on the final notification
    kHeldInc,      // pressed (2, 1), else (3, 0)
    kHeldDec,      // pressed (2, 2), else (3, 0)
    kHeldForward,  // pressed (event, 1), else (event, 0)
    kHeldBack,     // pressed (event, 2), else (event, 0)
};

struct EventRow {
    int event;
    int level;
    // For kByMenu both text pointers are null and stay unread, because CaptionByMenu makes the
    // caption from the menu number. For the other kinds they are handed to MakeKeyCaption.
    PbaCaption kind;
    const char* text;
    const char* fallback;
    Action action;
    WPARAM wParam;  // for kFinal
    LPARAM lParam;  // for kFinal
};

// Events 1 and 4499 carry kNone because ProcessEvent handles them before it looks here; 4483 to
// 4485 have no row for the same reason. Event numbers must stay unique, since FindEvent stops at
// the first match. An event used in kLayout needs a row here, or its key becomes kUnusedKey.
const EventRow kPbaEvents[] = {
    {1, kExpert, PbaCaption::kText, "SETTINGS", nullptr, Action::kNone, 0, 0},
    {4486, kExpert, PbaCaption::kText, "IDI_UP", nullptr, Action::kFinal, 4, 2},
    {4487, kExpert, PbaCaption::kText, "IDI_DOWN", nullptr, Action::kFinal, 4, 1},
    {4488, kExpert, PbaCaption::kText, "IDI_INC", nullptr, Action::kHeldInc, 0, 0},
    {4489, kExpert, PbaCaption::kText, "IDI_DEC", nullptr, Action::kHeldDec, 0, 0},
    {4490, kExpert, PbaCaption::kText, "TOGGLE_TREE", nullptr, Action::kFinal, 81, 0},
    {4491, kExpert, PbaCaption::kText, "MENU_JUMP", nullptr, Action::kFinal, 1, 0},
    {4492, kExpert, PbaCaption::kText, "MENU_UNDO", nullptr, Action::kFinal, 101, 0},
    {4493, kObserver, PbaCaption::kText, "IDI_UP", nullptr, Action::kFinal, 4, 2},
    {4494, kObserver, PbaCaption::kText, "IDI_DOWN", nullptr, Action::kFinal, 4, 1},
    {4495, kObserver, PbaCaption::kText, "IDI_INC", nullptr, Action::kHeldInc, 0, 0},
    {4496, kObserver, PbaCaption::kText, "IDI_DEC", nullptr, Action::kHeldDec, 0, 0},
    {4497, kObserver, PbaCaption::kText, "MENU_JUMP", nullptr, Action::kFinal, 1, 0},
    {4498, kObserver, PbaCaption::kText, "PB_SETUP_TEXT", nullptr, Action::kFinal, 102, 0},
    {4499, kObserver, PbaCaption::kText, "MENU_REBAL", nullptr, Action::kNone, 0, 0},
    {4500, kObserver, PbaCaption::kText, "MENU_NEXT", nullptr, Action::kFinalEvent, 0, 0},
    {4501, kObserver, PbaCaption::kText, "MENU_CANCEL", nullptr, Action::kFinalEvent, 0, 0},
    {4502, kObserver, PbaCaption::kByMenu, nullptr, nullptr, Action::kFinalEvent, 0, 0},
    {4503, kObserver, PbaCaption::kText, "IDI_SBA1", nullptr, Action::kFinalEvent, 0, 0},
    {4504, kObserver, PbaCaption::kText, "IDI_SBA2", nullptr, Action::kFinalEvent, 0, 0},
    {4505, kObserver, PbaCaption::kText, "IDI_SBA3", nullptr, Action::kFinalEvent, 0, 0},
    {4506, kObserver, PbaCaption::kText, "IDI_SBA4", nullptr, Action::kFinalEvent, 0, 0},
    {4507, kObserver, PbaCaption::kText, "IDI_INC", nullptr, Action::kFinalEvent, 0, 0},
    {4508, kObserver, PbaCaption::kText, "IDI_DEC", nullptr, Action::kFinalEvent, 0, 0},
    {4509, kObserver, PbaCaption::kText, "CHECK_WEIGHTS", nullptr, Action::kFinalEvent, 0, 0},
    {4510, kObserver, PbaCaption::kSaveBackLower, nullptr, nullptr, Action::kFinal, 4510, 5},
    {4511, kObserver, PbaCaption::kWeight, " 1 >>", nullptr, Action::kHeldForward, 0, 0},
    {4512, kObserver, PbaCaption::kWeight, " 1 <<", nullptr, Action::kHeldBack, 0, 0},
    {4513, kObserver, PbaCaption::kWeight, " 2 >>", nullptr, Action::kHeldForward, 0, 0},
    {4514, kObserver, PbaCaption::kWeight, " 2 <<", nullptr, Action::kHeldBack, 0, 0},
    {4515, kObserver, PbaCaption::kPlanes, nullptr, nullptr, Action::kFinalEvent, 0, 0},
    {4516, kObserver, PbaCaption::kText, "ZUV_NEUTRALPOSITION", nullptr, Action::kFinalEvent, 0, 0},
    {4517, kObserver, PbaCaption::kText, "CHANGE_WEIGHT_POSITION", nullptr, Action::kFinalEvent, 0, 0},
    {4518, kObserver, PbaCaption::kText, "NEUTRALPOSITION_ADJUSTED", nullptr, Action::kFinalEvent, 0, 0},
    {4519, kObserver, PbaCaption::kText, "WEIGHT_RESTORE", nullptr, Action::kFinalEvent, 0, 0},
    {4520, kObserver, PbaCaption::kLiteral, ">>", nullptr, Action::kHeldForward, 0, 0},
    {4521, kObserver, PbaCaption::kLiteral, "<<", nullptr, Action::kHeldBack, 0, 0},
    {4522, kObserver, PbaCaption::kByMenu, nullptr, nullptr, Action::kFinalEvent, 0, 0},
    {4523, kObserver, PbaCaption::kByMenu, nullptr, nullptr, Action::kFinalEvent, 0, 0},
    {4524, kObserver, PbaCaption::kPlanes, nullptr, nullptr, Action::kFinalEvent, 0, 0},
};

// The events of keys 0..6 of menus 1..36 (menu 0 is set by UpdateMenu, but for key 5).
struct LayoutRow {
    // Both ends belong to the range, so {23, 26} gives four menus the same keys. Menus 18 to 21
    // are in no row, and FillMenuTable does not write their codes.
    int firstMenu;
    int lastMenu;
    int keys[7];
};

constexpr int N = kNone;
const LayoutRow kLayout[] = {
    {1, 1, {4486, 4487, 4488, 4489, 4490, 4491, 4492}},
    {2, 2, {4493, 4494, 4495, 4496, 4497, 4498, 4499}},
    {3, 4, {N, N, N, N, N, 4500, 4501}},
    {5, 5, {4503, 4504, 4505, 4506, N, 4500, 4501}},
    {6, 6, {4507, 4508, N, N, N, 4500, 4501}},
    {7, 7, {N, N, N, N, N, N, 4501}},
    {8, 8, {N, 4499, N, N, N, N, 4510}},
    {9, 9, {4512, 4511, 4514, 4513, N, 4500, 4501}},
    {10, 10, {N, N, N, N, N, N, N}},
    {11, 11, {4509, N, N, N, N, 4500, 4501}},
    {12, 12, {4512, 4511, 4514, 4513, 4515, 4500, 4501}},
    {13, 13, {4516, 4517, N, N, N, 4500, 4501}},
    {14, 14, {4516, 4517, N, N, 4515, 4500, 4501}},
    {15, 15, {4516, N, N, N, N, 4500, 4501}},
    {16, 16, {4516, N, N, N, 4515, 4500, 4501}},
    {17, 17, {4518, N, N, N, N, N, 4501}},
    {22, 22, {N, 4502, 4519, N, N, 4500, 4501}},
    {23, 26, {4521, 4520, 4522, 4523, 4524, 4500, 4501}},
    {27, 30, {4521, 4520, 4522, 4523, N, 4500, 4501}},
    // The first step of a run with the spindle turning asks to stop it or to confirm with "Next",
    // which its two menus offer beside the neutral position's keys.
    {31, 31, {4518, 4502, N, N, N, 4500, 4501}},
    {32, 32, {4518, 4502, 4519, N, N, 4500, 4501}},
    {33, 33, {N, 4502, N, N, N, 4500, 4501}},
    {34, 36, {4502, N, N, N, N, 4500, 4501}},
};

constexpr int kSettingsEvent = 1;
constexpr int kRebalanceEvent = 4499;
constexpr int kFirstPrebalancingEvent = 4483;  // 4483..4485: variants 0..2

// Expects the bare event number, with level and lock bits masked off. Returns a row of the static
// table, or null for a number without a row, such as 4483 or menu number 5.
const EventRow* FindEvent(int event)
{
    for (const EventRow& row : kPbaEvents) {
        if (row.event == event)
            return &row;
    }
    return nullptr;
}

// Menu 0 and menus 18 to 21 fall outside both ranges, so FillMenuTable gives their key 6 a null
// owner. The gap matches the one in kLayout; a layout row added there needs this test widened as
// well.
bool OwnsKey6(int menu)
{
    return (menu >= 1 && menu <= 17) || (menu >= 22 && menu <= 36);
}

// Serves the three kByMenu events 4502, 4522 and 4523, whose wording depends on the menu they
// stand in. Any other event would fall through to the degree text, so a new kByMenu row needs its
// own branch here.
CString CaptionByMenu(int event, int menu)
{
    if (event == 4502) {
        if (menu == 22 || menu == 35)
            return GetText("MENU_ADJUST_POSITIONS", "MENU_SELECT_DIFFERENT_WEIGHT_POS");
        if (menu >= 31 && menu <= 33)
            return GetText("MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS");
        if (menu == 34)
            return GetText("MENU_SELECT_DIFFERENT_WEIGHT_POS");
        // In kLayout 4502 stands in menus 22 and 31 to 36, so menu 36 is the one that gets here.
        return GetText("MENU_ADJUST_WEIGHTS", "MENU_SELECT_DIFFERENT_WEIGHT_POS");
    }
    // In menus 23 to 30 odd numbers belong to weight 1 and even ones to weight 2, while pairs of
    // menus alternate between the fine and the coarse step. Menu 24 thus shows weight 2 with 1
    // degree, and menu 25 weight 1 with 10 degrees.
    const bool odd = menu % 2 == 1;
    if (event == 4522)
        return GetText("WEIGHT") + (odd ? " 1" : " 2");
    const bool fine = menu == 23 || menu == 24 || menu == 27 || menu == 28;
    // The two escaped bytes are the degree sign in UTF-8.
    return fine ? "1\xC2\xB0" : "10\xC2\xB0";
}

CString CaptionOf(const EventRow& row, int menu)
{
    // Menu-dependent captions branch off here because MakeKeyCaption is not given the menu number.
    if (row.kind == PbaCaption::kByMenu)
        return CaptionByMenu(row.event, menu);
    return MakeKeyCaption(row.kind, row.text, row.fallback);
}

}  // namespace

// Builds owners and codes from the static tables. It has to run before UpdateMenuTexts, which
// finds each caption through the event number stored in the code.
void CPBAModule::FillMenuTable()
{
    for (int menu = 0; menu < kMenuCount; ++menu) {
        const auto m = static_cast<size_t>(menu);
        for (size_t key = 0; key < 6; ++key)
            m_pMenuOwner[m][key] = this;
        m_pMenuOwner[m][6] = OwnsKey6(menu) ? this : nullptr;
    }
    // Key 5 is the one code of menu 0 written here; keys 0 to 2 follow the set mode and are
    // written by UpdateMenu.
    m_nMenuCode[0][5] = kExpert | kSettingsEvent;
    for (const LayoutRow& row : kLayout) {
        for (int menu = row.firstMenu; menu <= row.lastMenu; ++menu) {
            for (size_t key = 0; key < 7; ++key) {
                const EventRow* event = row.keys[key] != kNone ? FindEvent(row.keys[key]) : nullptr;
                // The code is assigned whole, so it starts with no lock bit set. An event without
                // a row in kPbaEvents gives an unused key, just as kNone does.
                m_nMenuCode[static_cast<size_t>(menu)][key] =
                    event != nullptr ? event->level | event->event : kUnusedKey;
            }
        }
    }
    m_nMenu = 0;
}

// Makes the captions again in the current language from the codes already in the table. The codes
// of menus other than 0 are read but not changed.
void CPBAModule::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    for (int menu = 0; menu < kMenuCount; ++menu) {
        for (int key = 0; key < 7; ++key) {
            if (menu == 0 && key != 5)
                continue;
            // Level and lock bits have to go before the lookup, since kPbaEvents holds bare event
            // numbers.
            const int event = m_nMenuCode[static_cast<size_t>(menu)][static_cast<size_t>(key)] & 0xFFFFFF;
            const EventRow* row = event != kUnusedKey ? FindEvent(event) : nullptr;
            m_strMenuCaption[static_cast<size_t>(menu)][static_cast<size_t>(key)] =
                row != nullptr ? CaptionOf(*row, menu) : CString();
        }
    }
    // The pre-balancing captions of menu 0 were passed over in the loop and are made here in the
    // new language. This call also announces the change, so no separate notification is needed.
    UpdateMenu();
}

void CPBAModule::UpdateMenu()
{
    // Cleared first because the modes fill different numbers of keys: going from eBothIndependent
    // to ePlane1 would otherwise leave rotor B on key 1. No mode fills key 2.
    for (int key = 0; key < 3; ++key)
        SetKey(0, key, kUnusedKey, CString());
    const CString prebalancing = GetText("MENU_PREBALANCING", "PREBALANCING");
    switch (m_nSetMode) {
    case Wren::CSetParams::eNothing:
        break;
    case Wren::CSetParams::ePlane1:
        SetKey(0, 0, kOperator | kFirstPrebalancingEvent, prebalancing);
        break;
    // The event number, not the key position, carries the variant: plane 2 sits on key 0 like
    // plane 1 but sends 4484, which OnPrebalancingKey receives as variant 1.
    case Wren::CSetParams::ePlane2:
        SetKey(0, 0, kOperator | (kFirstPrebalancingEvent + 1), prebalancing);
        break;
    case Wren::CSetParams::eBothIndependent: {
        const CString rotor = prebalancing + " " + GetText("ROTOR");
        SetKey(0, 0, kOperator | kFirstPrebalancingEvent, rotor + " A");
        SetKey(0, 1, kOperator | (kFirstPrebalancingEvent + 1), rotor + " B");
        break;
    }
    case Wren::CSetParams::eTwoPlane:
        SetKey(0, 0, kOperator | (kFirstPrebalancingEvent + 2), GetText("MENU_PREBALANCING_2LEVEL", "2LEVEL_PRE_BAL"));
        break;
    default:
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        break;
    }
    PostModuleChanged();
}

void CPBAModule::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    LOG_ASSERT(::Tarvos::g_pLogTarvos, menu >= 0 && menu < kMenuCount, "impossible");
    // An invalid number leaves both the current menu and the caller's arrays untouched.
    if (menu < 0 || menu >= kMenuCount)
        return;
    // GetMenu is not passed a menu number, so the new one is stored before the call.
    m_nMenu = menu;
    GetMenu(codes, captions, owners);
}

// A set bit in flags means enabled, while the lock bit means disabled, hence the comparison with
// zero. Flags 0x05 frees keys 0 and 2 and locks 1, 3, 4 and 5; key 6 is not touched.
void CPBAModule::OnEnableButtons(int flags, int /*variant*/)
{
    if (m_nMenu != kMenuSettings)
        return;
    for (int key = 0; key < 6; ++key)
        SetKeyBit(kMenuSettings, key, key, kPageLockBit, (flags & (1 << key)) == 0);
}

// Works on whichever menu is current and changes just the keys named in mask; the others keep
// their lock. Mask 0x03 with states 0x01 frees key 0 and locks key 1.
void CPBAModule::OnEnableButtonsEx(int mask, int states)
{
    for (int key = 0; key < kSoftkeyCount; ++key) {
        if ((mask & (1 << key)) != 0)
            SetKeyBit(m_nMenu, key, key, kPageLockBit, (states & (1 << key)) == 0);
    }
}

// --- Key events ----------------------------------------------------------------------------------

void CPBAModule::PostToActiveView(WPARAM action, LPARAM argument)
{
    // The message is dropped silently when there is no active view or its window is gone. Posting
    // returns before the view has acted, so callers must not count on a result.
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(WM_MODULEACTION, action, argument);
}

void CPBAModule::AskForScreen(int page)
{
    // GetParent needs an existing window, so the handle is tested first. SendMessage returns after
    // the control has handled the request.
    if (CWnd* control = CWnd::m_hWnd != nullptr ? GetParent() : nullptr)
        control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), static_cast<LPARAM>(m_nAddress));
    // Makes ProcessEvent ignore the release of the same key, which would otherwise arrive when
    // another screen may already be showing. It is set even if there was no parent to ask.
    m_bKeyUpHandled = 1;
}

void CPBAModule::OnPrebalancingKey(int variant, bool final)
{
    // Stored on every notification that reaches this method, so the variant is already known when
    // the final one asks for screen 110. If that screen is showing, the new variant is all that
    // changes.
    m_nPrebalancingVariant = variant;
    if (final && m_nPage != 110)
        AskForScreen(110);
}

// Runs for press (state 1) and release (state 0); execState names the one that triggers a final
// action. With execState 1 the press acts, with execState 0 the release does.
void CPBAModule::ProcessEvent(short execState, int event, short softkeyState)
{
    // The press already changed the screen or the menu, so its release must not act on the new
    // one. The next notification with another state clears the flag.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    // Read before the end of this method can change m_nMenu, so it describes the menu in which the
    // key was pressed.
    const LPARAM x = m_nMenu == 8 ? 5 : 0;
    if (event >= kFirstPrebalancingEvent && event <= kFirstPrebalancingEvent + 2) {
        OnPrebalancingKey(event - kFirstPrebalancingEvent, final);
    } else if (event == kSettingsEvent) {
        if (final)
            AskForScreen(100);
    } else if (event == kRebalanceEvent) {
        if (final) {
            // Posted messages keep their order, so the view receives action 103 before the
            // rebalance event.
            PostToActiveView(103, 0);
            PostToActiveView(kRebalanceEvent, x);
        }
    } else if (const EventRow* row = FindEvent(event)) {
        const auto held = static_cast<WPARAM>(event);
        switch (row->action) {
        case Action::kNone:
            break;
        case Action::kFinal:
            if (final)
                PostToActiveView(row->wParam, row->lParam);
            break;
        case Action::kFinalEvent:
            if (final)
                PostToActiveView(held, x);
            break;
        // Increment and decrement share actions 2 and 3 and differ in the argument on press alone:
        // 1 for up, 2 for down. Any state but 1 posts (3, 0).
        case Action::kHeldInc:
            PostToActiveView(pressed ? 2 : 3, pressed ? 1 : 0);
            break;
        case Action::kHeldDec:
            PostToActiveView(pressed ? 2 : 3, pressed ? 2 : 0);
            break;
        // Here the event number itself is the action, so the view can tell the weights apart.
        // Pressing the key of 4511 posts (4511, 1) and releasing it posts (4511, 0).
        case Action::kHeldForward:
            PostToActiveView(held, pressed ? 1 : 0);
            break;
        case Action::kHeldBack:
            PostToActiveView(held, pressed ? 2 : 0);
            break;
        }
    }
    // Events 0 to 36 are menu numbers and make that menu current. The settings event is one of
    // them: after asking for screen 100 it also selects menu 1.
    if (final && event >= 0 && event <= 36) {
        m_nMenu = event;
        m_bKeyUpHandled = 1;
    }
}
