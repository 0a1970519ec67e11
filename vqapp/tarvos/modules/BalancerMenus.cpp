// The soft-key menus of the balancers: the new pre-balancing menus both classes share, the table
// fill from the class's own rows, the captions, the menu requests of the pages, the key events by
// the class's event table, and the printing of the active page.
#include "vqapp/tarvos/modules/BalancerModule.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

using KeyRow = CBalancerModule::KeyRow;
using Set = CBalancerModule::Set;
using Caption = CBalancerModule::Caption;

constexpr int kRequiredPc = 100;  // the PC that may run a pre-balancing

// The new pre-balancing menus (3..18 and 22..35), the same for both balancers.
std::vector<KeyRow> BuildNewPrebalancingRows()
{
    using C = Caption;
    // The columns are the set, the menu, the key, the key code, the kind of caption and up to two
    // caption texts. CaptionOf hands both texts to MakeKeyCaption, the second as the fallback. The
    // kSaveBack and kPlanes rows carry no text.
    constexpr Set N = Set::kNew;
    std::vector<KeyRow> rows = {
        {N, 3, 0, 0x118D, C::kText, "IDI_UP", nullptr},
        {N, 3, 1, 0x118E, C::kText, "IDI_DOWN", nullptr},
        {N, 3, 2, 0x118F, C::kText, "IDI_INC", nullptr},
        {N, 3, 3, 0x1190, C::kText, "IDI_DEC", nullptr},
        {N, 3, 4, 0x1191, C::kText, "MENU_JUMP", nullptr},
        {N, 3, 5, 0x1192, C::kText, "PB_SETUP_TEXT", nullptr},
        {N, 3, 6, 0x1193, C::kText, "MENU_REBAL", nullptr},
        {N, 5, 0, 0x1196, C::kText, "MENU_EXTRAS", nullptr},
        {N, 7, 1, 0x1193, C::kText, "MENU_REBAL", nullptr},
        {N, 7, 6, 0x119E, C::kSaveBack, nullptr, nullptr},
        {N, 10, 1, 0x119D, C::kText, "CHECK_WEIGHTS", nullptr},
        {N, 16, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {N, 17, 0, 0x1197, C::kText, "IDI_SBA1", nullptr},
        {N, 17, 1, 0x1198, C::kText, "IDI_SBA2", nullptr},
        {N, 17, 2, 0x1199, C::kText, "IDI_SBA3", nullptr},
        {N, 17, 3, 0x119A, C::kText, "IDI_SBA4", nullptr},
        {N, 18, 0, 0x119B, C::kText, "IDI_INC", nullptr},
        {N, 18, 1, 0x119C, C::kText, "IDI_DEC", nullptr},
        {N, 22, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_SELECT_DIFFERENT_WEIGHT_POS"},
        {N, 22, 2, 0x11A7, C::kText, "WEIGHT_RESTORE", nullptr},
        {N, 31, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {N, 31, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {N, 32, 0, 0x11A6, C::kText, "NEUTRALPOSITION_ADJUSTED", nullptr},
        {N, 32, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {N, 32, 2, 0x11A7, C::kText, "WEIGHT_RESTORE", nullptr},
        {N, 33, 1, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_CHANGE_WEIGHT_POS"},
        {N, 34, 0, 0x1196, C::kText, "MENU_SELECT_DIFFERENT_WEIGHT_POS", nullptr},
        {N, 35, 0, 0x1196, C::kText, "MENU_ADJUST_POSITIONS", "MENU_SELECT_DIFFERENT_WEIGHT_POS"},
    };
    // MENU_NEXT and MENU_CANCEL where they stand.
    for (int menu : {4, 5, 8, 10, 11, 12, 13, 14, 15, 17, 18, 22, 23, 24, 25, 26, 27, 28, 29, 30, 33, 34, 35})
        rows.push_back({N, menu, 5, 0x1194, C::kText, "MENU_NEXT", nullptr});
    // Menu 7 is left out because its key 6 is the save-and-back row above. Menus 19 to 21 lie
    // outside the new pre-balancing ranges of IsPrebalancingMenu.
    for (int menu = 4; menu <= 35; ++menu) {
        if (menu != 7 && menu != 9 && menu != 19 && menu != 20 && menu != 21)
            rows.push_back({N, menu, 6, 0x1195, C::kText, "MENU_CANCEL", nullptr});
    }
    // The codes do not follow the key order: the "<<" keys 0 and 2 carry 0x11A0 and 0x11A2, the
    // ">>" keys 1 and 3 carry 0x119F and 0x11A1. ActOnNewPrebalancingEvent takes the direction
    // from the code alone, so a code and its caption must be changed together.
    for (int menu : {8, 11}) {
        rows.push_back({N, menu, 0, 0x11A0, C::kWeight, " 1 <<", nullptr});
        rows.push_back({N, menu, 1, 0x119F, C::kWeight, " 1 >>", nullptr});
        rows.push_back({N, menu, 2, 0x11A2, C::kWeight, " 2 <<", nullptr});
        rows.push_back({N, menu, 3, 0x11A1, C::kWeight, " 2 >>", nullptr});
    }
    for (int menu : {12, 13}) {
        rows.push_back({N, menu, 0, 0x11A4, C::kText, "ZUV_NEUTRALPOSITION", nullptr});
        rows.push_back({N, menu, 1, 0x11A5, C::kText, "CHANGE_WEIGHT_POSITION", nullptr});
    }
    for (int menu : {14, 15})
        rows.push_back({N, menu, 0, 0x11A4, C::kText, "ZUV_NEUTRALPOSITION", nullptr});
    for (int menu : {11, 13, 15})
        rows.push_back({N, menu, 4, 0x11A3, C::kPlanes, nullptr, nullptr});
    // The menu number encodes the choice: odd menus act on weight 1 and even ones on weight 2, and
    // the step is 1 or 10 degrees. Menu 26, for example, is even and not fine, so it shows " 2"
    // and 10 degrees, and being no higher than 26 it also has the planes key.
    for (int menu = 23; menu <= 30; ++menu) {
        const bool odd = menu % 2 == 1;
        const bool fine = menu == 23 || menu == 24 || menu == 27 || menu == 28;
        rows.push_back({N, menu, 0, 0x11A9, C::kLiteral, "<<", nullptr});
        rows.push_back({N, menu, 1, 0x11A8, C::kLiteral, ">>", nullptr});
        rows.push_back({N, menu, 2, 0x11AA, C::kWeight, odd ? " 1" : " 2", nullptr});
        rows.push_back({N, menu, 3, 0x11AB, C::kLiteral, fine ? "1\xC2\xB0" : "10\xC2\xB0", nullptr});
        if (menu <= 26)
            rows.push_back({N, menu, 4, 0x11AC, C::kPlanes, nullptr, nullptr});
    }
    return rows;
}

const std::vector<KeyRow>& NewPrebalancingRows()
{
    // Built at the first call and kept, so the references handed out stay valid until the program
    // ends.
    static const std::vector<KeyRow> rows = BuildNewPrebalancingRows();
    return rows;
}

// True for a row of both sets or of the set in use. With old true a kOld row passes and a kNew row
// fails; with old false it is the other way round.
bool InSet(Set set, bool old)
{
    return set == Set::kBoth || (set == Set::kOld) == old;
}

CString CaptionOf(const KeyRow& row)
{
    return MakeKeyCaption(row.kind, row.text, row.fallback);
}

// Decides in FillMenuTable whether the module owns key 6 of a menu. The new menus have a gap at 19
// to 21.
bool IsPrebalancingMenu(int menu, bool old)
{
    return old ? (menu >= 3 && menu <= 13) : ((menu >= 3 && menu <= 18) || (menu >= 22 && menu <= 35));
}

}  // namespace

// Needs m_bUseOldPrebalancing and must run before UpdateMenuTexts, which picks captions by the
// codes stored here. A row replaces the whole code word, including any lock bits in its high byte,
// and slots without a row keep what they held.
void CBalancerModule::FillMenuTable()
{
    const bool old = m_bUseOldPrebalancing != 0;
    for (int menu = 0; menu < kMenuCount; ++menu) {
        const auto m = static_cast<size_t>(menu);
        for (size_t key = 0; key < 6; ++key)
            m_pMenuOwner[m][key] = this;
        // Key 6 belongs to the module just in the spectrum menu and the pre-balancing menus;
        // elsewhere its owner is null.
        m_pMenuOwner[m][6] = menu == kMenuSpectrum || IsPrebalancingMenu(menu, old) ? this : nullptr;
    }
    const auto fill = [&](const KeyRow& row) {
        if (InSet(row.set, old))
            m_nMenuCode[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = row.code;
    };
    // The class's rows go first, so a shared row would win if both named the same menu and key.
    for (size_t i = 0; i < m_codes.rowCount; ++i)
        fill(m_codes.rows[i]);
    for (const KeyRow& row : NewPrebalancingRows())
        fill(row);
}

// Loads the fixed captions. Keys whose caption depends on the device are skipped, since a reload
// after a language change would otherwise overwrite a stop caption with the row's text.
void CBalancerModule::LoadMenuCaptions()
{
    const bool old = m_bUseOldPrebalancing != 0;
    const auto load = [&](const KeyRow& row) {
        if (!InSet(row.set, old))
            return;
        if (row.menu == kMenuMain && (row.key == 0 || row.key == 2 || row.key == 3))
            return;  // follow the device's state and the partner
        // UpdateMenuTexts sets this caption from the key's present code, start or stop.
        if (row.menu == kMenuSpectrum && row.key == 6)
            return;
        m_strMenuCaption[static_cast<size_t>(row.menu)][static_cast<size_t>(row.key)] = CaptionOf(row);
    };
    for (size_t i = 0; i < m_codes.rowCount; ++i)
        load(m_codes.rows[i]);
    for (const KeyRow& row : NewPrebalancingRows())
        load(row);
}

// Rebuilds the captions in the present language without touching the device's state: for keys that
// toggle, the stored code tells which of the two texts applies. FillMenuTable must have run
// before.
void CBalancerModule::UpdateMenuTexts()
{
    TellViewsLanguageChanged();
    if (!m_codes.twoLevelCaptions) {
        // The start key's caption by its whole code word and whether a partner is named.
        const bool start = m_nMenuCode[kMenuMain][0] == (0x01000000 | m_codes.startAuto);
        m_strMenuCaption[kMenuMain][0] = AutoBalCaption(start, m_nPartnerAddress > 0);
    }
    // Sets the caption of the pre-balancing key, and for classes with two-level captions also that
    // of the start key once the partner address is no longer -1.
    OnModuleIdentified();
    if (m_codes.nPosition) {
        CString& npos = m_strMenuCaption[kMenuMain][2];
        // The mask drops the flag bits in the high byte, so a locked key is still recognised.
        // 0x101D is the start code; otherwise m_bNposEnd, kept from the last state 3 or 6, chooses
        // between end and stop.
        if ((m_nMenuCode[kMenuMain][2] & 0xFFFFFF) == 0x101D)
            npos = GetText("START_NPOS");
        else
            npos = GetText(m_bNposEnd ? "END_NPOS" : "STOP_NPOS");
    }
    LoadMenuCaptions();
    m_strMenuCaption[kMenuSpectrum][6] =
        GetText((m_nMenuCode[kMenuSpectrum][6] & 0xFFFFFF) == m_codes.spectrumStop ? "ZUV_SPECTRUM_STOP"
                                                                                   : "ZUV_SPECTRUM_START");
}

// Makes a menu current and fills the caller's arrays through GetMenu. A number outside the table
// changes neither the current menu nor the arrays.
void CBalancerModule::SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners)
{
    if (menu < 0 || menu >= kMenuCount)
        return;
    int mapped = menu;
    // The callers' numbering for the new set differs from the table's: 6 and 7 become 17 and 18, 8
    // to 18 become 6 to 16, and 23 to 36 become 22 to 35. So 8 gives 6 and 36 gives 35; the
    // remaining numbers, such as 3 to 5, stay as they are. The old set needs no mapping.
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
    m_nMenu = mapped;
    GetMenu(codes, captions, owners);
}

// Takes a full picture of the keys: a set bit enables its key, a clear bit disables it. With flags
// 0x05 keys 0 and 2 are enabled and the other owned keys disabled. It works just with the old
// pre-balancing, and there in a limited range of menus.
void CBalancerModule::OnEnableButtons(int flags, int /*variant*/)
{
    if (!m_bUseOldPrebalancing || !((m_nMenu >= 2 && m_nMenu <= m_codes.lastOldEnableMenu) || m_nMenu == kMenuSpectrum))
        return;
    for (int key = 0; key < kOwnedKeys; ++key)
        SetKeyBit(m_nMenu, key, key, kPageDisableBit, (flags & (1 << key)) == 0);
}

// Unlike OnEnableButtons this changes just the keys named in the mask, whichever set is in use.
// Mask 0x03 with states 0x01 enables key 0, disables key 1 and leaves the others alone.
void CBalancerModule::OnEnableButtonsEx(int mask, int states)
{
    for (int key = 0; key < kOwnedKeys; ++key) {
        if ((mask & (1 << key)) != 0)
            SetKeyBit(m_nMenu, key, key, kPageDisableBit, (states & (1 << key)) == 0);
    }
}

// --- Key events ----------------------------------------------------------------------------------

void CBalancerModule::PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted, so the page handles the message after the present handler has returned. Without a
    // live page window the message is dropped.
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(message, wParam, lParam);
}

void CBalancerModule::SendToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sent, so the page has finished with the message when this returns.
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->SendMessage(message, wParam, lParam);
}

// Asks the parent window to switch this module to the given page. The module does not change
// m_nPage here.
void CBalancerModule::SelectOwnScreen(int page)
{
    if (CWnd* control = m_hWnd != nullptr ? GetParent() : nullptr)
        control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), static_cast<LPARAM>(m_nAddress));
    // Set even when there is no parent. ProcessEvent then ignores the release of the key that led
    // here, which would otherwise act on the new page.
    m_bKeyUpHandled = 1;
}

// Entry for key presses and releases. softkeyState is 1 for a press and 0 for a release; execState
// names the one at which a one-time action runs. With execState 0 a press gives pressed without
// final and the release gives final; with execState 1 the press gives both.
void CBalancerModule::ProcessEvent(short execState, int event, short softkeyState)
{
    // The press has already been dealt with, so its release must not act again. The flag stays set
    // until the next event that is not a release.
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
    // The table of the class is asked just for events the pre-balancing handler did not claim.
    if (!acted)
        ActOnEvent(event, final, pressed);
    // Event numbers 0 to 36 are themselves menu numbers in the table's numbering, without the
    // mapping of SetCurrentMenu. The switch comes last because the handlers above still read
    // m_nMenu as the menu in which the key was used.
    if (final && event >= 0 && event <= 36) {
        m_nMenu = event;
        m_bKeyUpHandled = 1;
    }
}

// Opens page 110, unless it is already shown. Classes with prebalancingNeedsPc100 refuse this on a
// PC with another transmit address, and the operator is returned to the main menu.
void CBalancerModule::OnPrebalancingKey()
{
    if (m_nPage == 110)
        return;
    if (!m_codes.prebalancingNeedsPc100 || ::GetTransmitAddress() == kRequiredPc) {
        SelectOwnScreen(110);
        return;
    }
    ::MessageBox(m_hWnd, GetText("PREBAL_ADDRESS_ERRROR"), kProgramTitle, MB_OK | MB_ICONWARNING);
    m_nMenu = kMenuMain;
    // The message box may have been open for a while, so a release that arrives afterwards is
    // swallowed.
    m_bKeyUpHandled = 1;
}

// Looks the event up in the class's table, where the first matching row counts, and does nothing
// for an unknown event. Held and step keys act on press and release alike and so come before the
// test of final; the other acts run once.
void CBalancerModule::ActOnEvent(int event, bool final, bool pressed)
{
    const EventRow* row = nullptr;
    for (size_t i = 0; i < m_codes.eventCount && row == nullptr; ++i) {
        if (m_codes.events[i].event == event)
            row = &m_codes.events[i];
    }
    if (row == nullptr)
        return;
    // The telegrams carry one byte. The messages to the page use the full row->value instead.
    const auto value = static_cast<BYTE>(row->value);
    switch (row->act) {
    case Act::kHeld:  // acts while held: on press and on release
        // A press sends state 5 with the key's value, and OnKeyRepeat sends state 5 again while
        // the key is held. The release stops the repeat first and then sends state 4, so that no
        // further state 5 follows it.
        if (pressed) {
            StartKeyRepeat(row->value);
            SendState(m_nAddress, 5, value);
        } else {
            StopKeyRepeat();
            m_nHeldKey = 0;
            SendState(m_nAddress, 4, 0);
        }
        return;
    case Act::kIncDec:
        // The page sees action 2 with the value at the press and action 3 with 0 at the release,
        // the same pair the new pre-balancing uses for 0x118F and 0x1190.
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, pressed ? row->value : 0);
        return;
    default:
        break;
    }
    if (!final)
        return;
    switch (row->act) {
    case Act::kBack:
        // Leaving the manual menu also asks the device for state 1. From other menus no telegram
        // is needed.
        if (m_nMenu == kMenuManual)
            SendState(m_nAddress, 1, 0);
        break;
    case Act::kState:
        SendState(m_nAddress, value, 0);
        break;
    case Act::kAction:
        PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(row->value), row->argument);
        break;
    case Act::kSettings:
        SelectOwnScreen(100);
        break;
    case Act::kSpectrum:
        // State 8 is the one in which the spectrum menu's key 6 offers the stop, so it is ended
        // with state 1 before page 120 is requested.
        if (m_nModuleState == 8)
            SendState(m_nAddress, 1, 0);
        SelectOwnScreen(120);
        break;
    case Act::kPrebalancing:
        OnPrebalancingKey();
        break;
    case Act::kGraph:
        SendToActiveView(WM_GRAPHNAVIGATE, static_cast<WPARAM>(row->value), 0);
        break;
    case Act::kPrint:
        PrintActivePage();
        break;
    // Both have returned above; they stand here to complete the switch.
    case Act::kHeld:
    case Act::kIncDec:
        break;
    }
}

// Returns true when the event belongs to the old pre-balancing, even if nothing was posted, so
// that ProcessEvent does not offer it to ActOnEvent as well.
bool CBalancerModule::ActOnOldPrebalancingEvent(int event, bool final, bool pressed)
{
    if (event == m_codes.oldIncrement || event == m_codes.oldDecrement) {
        // Both edges are reported: increment gives 10 at the press and 11 at the release,
        // decrement 12 and 13.
        const WPARAM step = event == m_codes.oldIncrement ? (pressed ? 10 : 11) : (pressed ? 12 : 13);
        PostToActiveView(WM_PREBALSTEP, step, 0);
        return true;
    }
    // Each entry pairs an event with the step posted for it. The step goes out once, at the final
    // edge.
    for (size_t i = 0; i < m_codes.oldStepCount; ++i) {
        if (m_codes.oldSteps[i][0] != event)
            continue;
        if (final)
            PostToActiveView(WM_PREBALSTEP, static_cast<WPARAM>(m_codes.oldSteps[i][1]), 0);
        return true;
    }
    return false;
}

// Claims the code range used by BuildNewPrebalancingRows. The return value is true for the other
// edge too, where a one-time key posts nothing.
bool CBalancerModule::ActOnNewPrebalancingEvent(int event, bool final, bool pressed)
{
    if (event < 0x118D || event > 0x11AC)
        return false;
    // In menu 7 the final codes carry 5 as their argument, elsewhere 0. The page can thus tell a
    // rebalance pressed in menu 7 from the same code pressed in menu 3.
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
            // Two messages for one key: posted messages to one window keep their order, so the
            // page gets action 103 before the code itself.
            PostToActiveView(WM_MODULEACTION, 103, 0);
            PostToActiveView(WM_MODULEACTION, 0x1193, m7);
        }
        return true;
    // The ">>" keys post 1 while pressed and the "<<" keys below post 2; both post 0 at the
    // release, which lets the page end the movement.
    case 0x119F:
    case 0x11A1:
    case 0x11A8:
        PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), pressed ? 1 : 0);
        return true;
    case 0x11A0:
    case 0x11A2:
    case 0x11A9:
        PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), pressed ? 2 : 0);
        return true;
    // The remaining codes go to the page unchanged, once. Next in menu 4, for example, arrives as
    // action 0x1194 with argument 0.
    default:
        if (final)
            PostToActiveView(WM_MODULEACTION, static_cast<WPARAM>(event), m7);
        return true;
    }
}

// Lets the operator choose a printer, opens a one-page job and has the active page draw itself
// into the printer's device context. PD_RETURNDC makes the dialog create that context; it belongs
// to this method, which deletes it at the end.
void CBalancerModule::PrintActivePage()
{
    CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_RETURNDC,
                        m_hWnd != nullptr ? GetParent() : nullptr);
    if (dialog.DoModal() != IDOK)
        return;
    const HDC printer = dialog.GetPrinterDC();
    if (printer == nullptr)
        return;
    // UpdateWindow paints at once, so the area the dialog covered is restored before the printing
    // occupies the thread.
    if (m_hWnd != nullptr) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    DOCINFO info{};
    info.cbSize = sizeof info;
    info.lpszDocName = kProgramTitle;
    if (::StartDoc(printer, &info) > 0) {
        ::StartPage(printer);
        const bool page = m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd());
        // The message must be sent, not posted, because the device context is gone once this
        // method returns. An answer of 0 means that the page cannot print.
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
