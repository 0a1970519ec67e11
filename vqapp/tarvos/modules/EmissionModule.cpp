/*
 * Keeps the soft-key menus, run display, key lock and screens of the emission modules, with page
 * names and captions taken from the Values given at construction. ProcessEvent passes a key event
 * to ActOnEvent, which messages the views, switches screens or requests a run, and hands back the
 * menu to show next. ShowRunState and FollowLock both work on the disable bit in the key codes, so
 * unlocking has to respect what the other still holds. SelectPage replaces the views and then has
 * the data rates configured anew.
 */
#include "vqapp/tarvos/modules/EmissionModule.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

constexpr int kStartEvent = 0x101B;
constexpr int kStopEvent = 0x101C;

}  // namespace

CEmissionModule::CEmissionModule(const Traits& traits, const Values& values, int address, const CString& name)
    : CDeviceModule(traits, address, name), m_values(values)
{
}

// Kept apart from the constructor because it calls overridable methods, which reach a derived
// class's versions only once the object is fully built. Only a PC whose transmit address is
// kRateConfiguringAddress leaves the rates enabled.
void CEmissionModule::OpenTile(CWnd* parent, int currentPage)
{
    m_bRateDisabled = ::GetTransmitAddress() != kRateConfiguringAddress ? 1 : 0;
    UpdateMenuTexts();
    OnModuleIdentified();
    CreateTile(parent);
    if (currentPage >= 0)
        SelectPage(currentPage, 1);
}

void CEmissionModule::OnModuleIdentified()
{
    int& envelope = m_nMenuCode[0][3];
    // Only the disable bit of the old code survives; level byte 2 and event 8 are set afresh.
    envelope = (envelope & kStateDisableBit) | 0x02000000 | 8;
    PostModuleChanged();
}

void CEmissionModule::OnBackOnline()
{
    // The 1 reports the module as online; SelectPage sends 0 to an editor opened while it is
    // offline.
    PostMessageToViews(WM_MODULEOFFLINE, 1, 0, m_values.editorPage);
}

// --- Run state and lock --------------------------------------------------------------------------

void CEmissionModule::SetStartKeys(int event)
{
    // Key 0 is the same start/stop key in menus 0 and 3, so both must change together.
    for (int menu : {0, 3})
        SetKey(menu, 0, 0x01000000 | event, GetText(event == kStartEvent ? m_values.startText : m_values.stopText));
}

void CEmissionModule::DisableRunKeys(bool disable)
{
    SetKeyBit(2, 0, 4, kStateDisableBit, disable);
    SetKeyBit(0, 3, 3, kStateDisableBit, disable);
    SetKeyBit(8, 0, 2, kStateDisableBit, disable);
}

// Returns true only when the display changed. The start/stop key itself holds the state shown:
// 0x0100101C masked gives 0x101C, the stop event, so a repeated report of a running module does
// nothing.
bool CEmissionModule::ShowRunState(bool running)
{
    const int event = running ? kStopEvent : kStartEvent;
    if ((m_nMenuCode[0][0] & 0xFFFFFF) == event)
        return false;
    if (running) {
        if (m_nRepeatDir != 0)
            StopKeyRepeat();
        SetStartKeys(event);
        DisableRunKeys(true);
        PostMessageToViews(WM_SHOWGRID, 0, 0);
    } else {
        SetStartKeys(event);
        // While the lock holds, the keys stay disabled after the run ends; FollowLock frees them
        // later.
        if (!m_bLocked)
            DisableRunKeys(false);
        if (GridShown())
            PostMessageToViews(WM_SHOWGRID, 1, 0);
    }
    return true;
}

// Returns false only when asked to unlock a module that is not locked.
bool CEmissionModule::FollowLock(bool locked)
{
    if (locked) {
        // The disabled keys of menu 3 must be noted before the next step disables everything. Keys
        // 0 and 3 disabled give 1 + 8 = 9.
        m_nLockSaved = 0;
        for (int key = 0; key < kOwnedKeys; ++key)
            m_nLockSaved |= (m_nMenuCode[3][static_cast<size_t>(key)] & kStateDisableBit) != 0 ? 1 << key : 0;
        SetKeyBitInMenus(0, kMenuCount - 1, 0, 6, kStateDisableBit, true);
        // Key 5 of menu 8 stays usable under the lock.
        SetKeyBit(8, 5, 5, kStateDisableBit, false);
        m_bLocked = 1;
        if (m_nRepeatDir != 0)
            StopKeyRepeat();
        return true;
    }
    if (!m_bLocked)
        return false;
    const bool running = Running();
    for (int menu = 0; menu < kMenuCount; ++menu) {
        // During a run menu 8 is left as it is, and menu 2 is freed only from key 5 on, because
        // DisableRunKeys holds its keys 0 to 4.
        if (running && menu == 8)
            continue;
        for (int key = running && menu == 2 ? 5 : 0; key < kOwnedKeys; ++key) {
            // With 9 saved, keys 0 and 3 of menu 3 remain disabled after unlocking.
            if (menu == 3 && (m_nLockSaved >> key & 1) != 0)
                continue;
            SetKeyBit(menu, key, key, kStateDisableBit, false);
        }
    }
    m_bLocked = 0;
    return true;
}

void CEmissionModule::UpdateStateCaptions()
{
    m_strMenuCaption[2][4] = GetText(GridShown() ? "HIDE_GRID" : "SHOW_GRID");
    const CString start = GetText(Running() ? m_values.stopText : m_values.startText);
    m_strMenuCaption[0][0] = start;
    m_strMenuCaption[3][0] = start;
}

// True when the flags may be applied now. Under the lock those for menu 3 are kept as a mask of
// disabled keys instead: flags 0x05 are stored as 0xFA, so keys 0 and 2 are freed on unlocking.
bool CEmissionModule::TakesEnableFlags(int flags)
{
    if (m_nMenu != 1 && m_nMenu != 3)
        return false;
    if (m_nMenu == 3 && m_bLocked) {
        m_nLockSaved = static_cast<BYTE>(~flags & 0xFF);
        return false;
    }
    return true;
}

// --- Menus and key events ------------------------------------------------------------------------

void CEmissionModule::PostToActiveView(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pActiveView != nullptr && ::IsWindow(m_pActiveView->GetSafeHwnd()))
        m_pActiveView->PostMessage(message, wParam, lParam);
}

// The first page in table order that is found wins; null when there is none.
CModuleView* CEmissionModule::QuickMenuView() const
{
    for (size_t i = 0; i < m_values.quickMenuPageCount; ++i) {
        if (CModuleView* view = FindView(m_values.quickMenuPages[i]))
            return view;
    }
    return nullptr;
}

void CEmissionModule::PostToQuickMenuPages(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (size_t i = 0; i < m_values.quickMenuPageCount; ++i)
        PostMessageToViews(message, wParam, lParam, m_values.quickMenuPages[i]);
}

void CEmissionModule::StopScroll()
{
    if (m_nRepeatDir != 0) {
        StopKeyRepeat();
        m_nRepeatDir = 0;
    }
}

void CEmissionModule::OnKeyRepeat()
{
    PostMessageToViews(WM_GRAPHNAVIGATE, 32, m_nRepeatDir);
}

void CEmissionModule::SelectOwnScreen(int page)
{
    if (CWnd* control = GetParent())
        control->SendMessage(WM_SELECTMODULEPAGE, static_cast<WPARAM>(page), m_nAddress);
    m_bKeyUpHandled = 1;
}

void CEmissionModule::ProcessEvent(short execState, int event, short softkeyState)
{
    // A key that switched screen or menu has done its work, so its release is dropped; the next
    // press clears the flag.
    if (m_bKeyUpHandled && softkeyState == 0)
        return;
    m_bKeyUpHandled = 0;
    // execState names the edge on which the key acts: 1 for the press, 0 for the release.
    const bool final = softkeyState == execState;
    const bool pressed = softkeyState == 1;
    // Events 0 to 9 are themselves menu numbers. For others the menu stays -1, meaning unchanged,
    // unless ActOnEvent sets it, as 0x1087 does with 7.
    int menu = event >= 0 && event <= 9 ? event : -1;
    if (!ActOnEvent(event, final, pressed, menu) || !final || menu < 0 || menu >= kMenuCount)
        return;
    m_nMenu = menu;
    m_bKeyUpHandled = 1;
}

// Returns false for held keys, which never change the menu. They come before the check of `final`
// because they need both the press and the release.
bool CEmissionModule::ActOnEvent(int event, bool final, bool pressed, int& menu)
{
    // Held keys act on press and on release.
    switch (event) {
    case 0x1018:
    case 0x1019:
        PostToActiveView(WM_MODULEACTION, pressed ? 2 : 3, pressed ? (event == 0x1018 ? 1 : 2) : 0);
        return false;
    case 0x102B:
    case 0x102C:
        if (pressed) {
            // 33 or 34 serves both as repeat direction and as message argument. The first step is
            // posted at once, and OnKeyRepeat posts the further ones.
            m_nRepeatDir = event == 0x102B ? 33 : 34;
            StartKeyRepeat(m_nRepeatDir);
            PostMessageToViews(WM_GRAPHNAVIGATE, 32, m_nRepeatDir);
        } else {
            StopScroll();
        }
        return false;
    default:
        if (ActOnHeldKey(event, pressed))
            return false;
        break;
    }
    if (!final)
        return true;
    switch (event) {
    case 1:
        SelectOwnScreen(100);
        break;
    case 0x1132:
        SelectOwnScreen(120);
        break;
    case kStartEvent:
    case kStopEvent:
        RequestRun(event == kStartEvent);
        if (event == kStartEvent) {
            // The grid key is disabled with the request itself; ShowRunState handles the other run
            // keys once the run is shown.
            SetKeyBit(2, 4, 4, kStateDisableBit, true);
            PostMessageToViews(WM_SHOWGRID, 0, 0);
        } else if (!m_bLocked) {
            SetKeyBit(2, 4, 4, kStateDisableBit, false);
        }
        break;
    case 0x1027:
        // The top byte is kept, so a disabled key stays disabled while its event toggles:
        // 0x01001027 becomes 0x01001028.
        m_nMenuCode[2][4] = (m_nMenuCode[2][4] & 0xFF000000) | 0x1028;
        m_strMenuCaption[2][4] = GetText("HIDE_GRID");
        // During a run only the key changes; the grid itself is left to ShowRunState when the run
        // stops.
        if (!Running())
            PostMessageToViews(WM_SHOWGRID, 1, 0);
        break;
    case 0x1028:
        m_nMenuCode[2][4] = (m_nMenuCode[2][4] & 0xFF000000) | 0x1027;
        m_strMenuCaption[2][4] = GetText("SHOW_GRID");
        PostMessageToViews(WM_SHOWGRID, 0, 0);
        break;
    case 0x1016:
        PostToActiveView(WM_MODULEACTION, 4, 2);
        break;
    case 0x1017:
        PostToActiveView(WM_MODULEACTION, 4, 1);
        break;
    case 0x101A:
        PostToActiveView(WM_MODULEACTION, 1, 0);
        break;
    case 0x1029:
        PostMessageToViews(WM_GRAPHNAVIGATE, 16, 17);
        break;
    case 0x102A:
        PostMessageToViews(WM_GRAPHNAVIGATE, 16, 18);
        break;
    case 0x1087:
        PostMessageToViews(WM_MODULEACTION, 7, 3, m_values.setupPage);
        menu = 7;
        break;
    case 0x1083:
    case 0x1084:
        PostMessageToViews(WM_MODULEACTION, 4, event == 0x1083 ? 2 : 1, m_values.setupPage);
        break;
    case 0x1088:
        PostMessageToViews(WM_MODULEACTION, 7, 4, m_values.setupPage);
        menu = 3;
        break;
    // The quick-menu keys of both classes: open, scroll and leave the quick menu.
    case 0x1080:
        PostToQuickMenuPages(WM_MODULEACTION, 7, 3);
        menu = 6;
        break;
    case 0x107C:
    case 0x107D:
        PostToQuickMenuPages(WM_MODULEACTION, 4, event == 0x107C ? 2 : 1);
        break;
    case 0x1081:
        PostToQuickMenuPages(WM_MODULEACTION, 7, 4);
        menu = 0;
        break;
    default:
        ActOnOwnKey(event, menu);
        break;
    }
    return true;
}

// --- Screens -------------------------------------------------------------------------------------

void CEmissionModule::ShowGridRule(CModuleView* view)
{
    // Brings a newly added view in line with the grid setting, which it missed while it did not
    // exist.
    if (!Running() && GridShown() && view != nullptr && view->HasWindow())
        view->m_pWnd->SendMessage(WM_SHOWGRID, 1, 0);
}

bool CEmissionModule::DropsOverlap(int previousPage, int page) const
{
    // From page 2 to 3 this is true; from 100 to 3 or from 2 to 0 it is false.
    return previousPage != 100 && page != 0;
}

void CEmissionModule::OnViewAdded(CModuleView* view)
{
    ShowGridRule(view);
    if (UpdateViewKeys())
        PostModuleChanged();
}

void CEmissionModule::OnViewDeleted()
{
    if (UpdateViewKeys())
        PostModuleChanged();
}

void CEmissionModule::SelectPage(int page, int save)
{
    if (save)
        SaveViews();
    m_nRateSends = 0;
    const int previous = m_nPage;
    RemoveAllViews();
    // The view keys are first brought up to date with no views present, then again after loading.
    // Both results count towards the single change notice at the end.
    bool changed = UpdateViewKeys();
    if (page >= 0 && page <= kLastFreeScreen) {
        // Menus that belong to the module's own screens cannot stay on a free screen. Leaving 3 or
        // 7 also calls OnSetupMenuLeft, by which time m_nMenu is already 0.
        if (m_nMenu == 3 || m_nMenu == 7 || m_nMenu == 1 || m_nMenu == 9) {
            const bool setup = m_nMenu == 3 || m_nMenu == 7;
            m_nMenu = 0;
            if (setup)
                OnSetupMenuLeft();
            changed = true;
        }
        LoadFreeScreenViews(page, previous);
        // UpdateViewKeys stands first so that a `changed` already true cannot short-circuit the
        // call.
        changed = UpdateViewKeys() || changed;
    } else if (m_bSelected && (page == 100 || page == 110)) {
        BuildOwnScreen(page);
        changed = true;
    } else if (m_bSelected && page == 120) {
        m_nMenu = 9;
        CModuleView* editor = BuildFullPage(m_values.editorPage);
        // A new editor has not seen the module go offline, so it is told directly.
        if (editor != nullptr && !m_bOnline)
            editor->m_pWnd->SendMessage(WM_MODULEOFFLINE, 0, 0);
        changed = true;
    }
    m_nPage = page;
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
    if (changed)
        PostModuleChanged();
}
