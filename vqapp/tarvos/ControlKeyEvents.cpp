// The control's own soft keys: the events that switch between the control's menus, the access
// level chosen from the access menu and the password of the current level, and the end keys of
// a module's pages.
//
// Access: a lower level is granted at once, the current or a higher one only with its password
// (asked by the access level dialog); every change goes to the container (NewAccessLevel) and to
// the page windows of the screen, and a message box tells the user the outcome. Passwords are
// checked and stored only by the dialogs through the configuration store; nothing here sees one.
#include "vqapp/tarvos/ControlKeyEvents.h"

#include "platform/core/MessageBox.h"
#include "vqapp/tarvos/ChangeAccessLevelDlg.h"
#include "vqapp/tarvos/ChangePwdDlg.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/SetupFunctionsDlg.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

// Event codes of the control's own keys.
enum ControlEvent : int {
    // Two runs of codes must stay contiguous because ActOn turns them into indexes by subtraction:
    // 4111 to 4115 for the access levels (0 to 4) and 4288 to 4294 for the function keys (0 to 6).
    kEventModuleMode = 1,
    kEventAccessLevel = 3,
    kEventFunctions = 8,
    kEventManagement = 9,
    kEventCurrentMenu = 4097,
    kEventNextModule = 4098,
    kEventMenuOk = 4104,
    kEventMenuCancel = 4105,
    kEventObserver = 4111,
    kEventService = 4115,
    kEventChangePassword = 4116,
    kEventBack = 4134,
    kEventEndPrebalancing = kEndPrebalancingEvent,
    kEventEndAeSetup = 4200,
    kEventEndSpectrum = 4212,
    kEventSetupFunctions = 4285,
    kEventFunctionsRight = 4286,
    kEventFunctionsLeft = 4287,
    kEventFunctionFirst = 4288,
    kEventFunctionLast = 4294,
    kEventLeaveFunction = 4295,
    kEventDialogCancel = 4330,
    kEventDialogOk = 4331,
    kEventEndCurveEditor = 4403,
    kEventEndSensorConfig = 4404,
    kEventDiagnosis = 4406,
};

// A next menu outside 0..14: the current menu stays and the keys stay empty.
constexpr int kNoMenu = -1;

// Page actions sent to a module's settings page.
constexpr WPARAM kPageActionOk = 5;
// EndModulePage sends this for both cancel events and kPageActionOk for both OK events.
constexpr WPARAM kPageActionCancel = 6;

constexpr char kAccessBoxCaption[] = "Korvel Cockpit";

}  // namespace

CControlKeyEvents::CControlKeyEvents(CControlKeyHost& host, CControlModel& model)
    : m_host(host), m_model(model), m_functions(model)
{
    // The menus hold finished caption texts, so after a reload the Functions key and the functions
    // menu are filled again.
    m_model.captionsReloaded.Connect([this] {
        RefreshFunctionsKey();
        m_functions.BuildMenu();
    });
    // The Functions key is brought up to date first, since the new list may be empty or no longer
    // empty; then the functions menu is shown again from 0. The lambdas capture this object, so it
    // must exist whenever the model raises these signals.
    m_model.userFunctionsReplaced.Connect([this] {
        FunctionsChanged();
        m_model.Menu().Show(0);
    });
    m_model.controlKeyEvent.Connect(
        [this](int execState, int event, int softkeyState) { Process(execState, event, softkeyState); });
}

// Entry point for a soft key event: filters it by state, clears the keys, lets ActOn do the work
// and then lays the menu it names over the keys.
void CControlKeyEvents::Process(int execState, int event, int softkeyState)
{
    // execState is cut to 16 bits before the comparison, so 65541 matches a softkeyState of 5. An
    // event from another state is dropped before any key changes.
    if (softkeyState != static_cast<SHORT>(execState))
        return;
    // Cleared before ActOn, because selecting a module hands over the live key arrays; clearing
    // afterwards would erase what was written there.
    m_model.Softkeys().EmptyKeys(0, kSoftkeyCount - 1);
    const int next = ActOn(event);
    // The number of functions may have changed since the main menu was last shown, so its
    // Functions key is set before the overlay.
    if (next == kMenuMain)
        RefreshFunctionsKey();
    if (next < 0 || next >= kMenuCount)
        return;
    m_model.Softkeys().OverlayMenu(next);
}

// Carries out one event and returns the menu to show next, or kNoMenu. The two code ranges are
// handled first, the single codes in the switch.
int CControlKeyEvents::ActOn(int event)
{
    static constexpr char kFunction[] = "CTarvosCtrl::ProcessEvent";
    // Event 4290, for example, runs key 2. The function menu itself decides which menu follows.
    if (event >= kEventFunctionFirst && event <= kEventFunctionLast)
        return m_functions.RunKey(event - kEventFunctionFirst);
    if (event >= kEventObserver && event <= kEventService)
        return ChooseAccessLevel(event);

    switch (event) {
    // Module mode drops the selection first and then shares the next-module step, so it starts
    // from no selection, while the next-module key goes on from the current one.
    case kEventModuleMode:
        m_model.Modules().DeselectModules();
        [[fallthrough]];
    case kEventNextModule:
        // A result of 0 means no module was selected, and the main menu comes back.
        return m_model.Modules().SelectNextModule(m_model.Softkeys().Codes(), m_model.Softkeys().Captions(),
                                                  m_model.Softkeys().Owners()) != 0
                   ? kMenuModule
                   : kMenuMain;
    case kEventAccessLevel:
        m_model.Access().PrepareMenu(m_model.Softkeys().Menus());
        return kMenuAccess;
    case kEventFunctions:
        return m_functions.ShowFirstPage();
    case kEventManagement:
        return kMenuManagement;
    // Process has already emptied the keys, so returning the current menu fills them again.
    case kEventCurrentMenu:
        return m_model.Softkeys().CurrentMenu();
    case kEventChangePassword:
        ChangePassword();
        return kMenuAccess;
    case kEventBack:
        m_model.Modules().DeselectModules();
        return kMenuMain;
    case kEventMenuOk:
    case kEventDialogOk:
    case kEventMenuCancel:
    case kEventDialogCancel:
    case kEventEndPrebalancing:
    case kEventEndAeSetup:
    case kEventEndSpectrum:
    case kEventEndCurveEditor:
    case kEventEndSensorConfig:
        return EndModulePage(event);
    case kEventSetupFunctions: {
        // Modal; the dialog stores each change itself. It reads the module list while it runs.
        CSetupFunctionsDlg dialog(&m_model.Modules().GetModules(), &m_host.DialogParent());
        dialog.DoModal();
        return kMenuMain;
    }
    case kEventFunctionsRight:
        return m_functions.ShowNextPage();
    case kEventFunctionsLeft:
        return m_functions.ShowPreviousPage();
    case kEventLeaveFunction:
        return m_functions.Leave();
    case kEventDiagnosis:
        m_host.ShowDiagnosis();
        return kMenuMain;
    // Process has emptied the keys by now, so an event without a case leaves them blank until
    // another menu is shown.
    default:
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "unhandled event %d", event);
        return kNoMenu;
    }
}

// Changes only the stored main menu, not the keys on display; Process or FunctionsChanged brings
// the change to the screen. Without functions the key becomes empty and has no caption.
void CControlKeyEvents::RefreshFunctionsKey()
{
    if (MDB_GetNumberOfFunctions() > 0)
        m_model.Softkeys().Menus().SetKey(kMenuMain, kFunctionsKey, kFunctionsCode, m_model.Text(kFunctionsCaptionKey));
    else
        m_model.Softkeys().Menus().SetKey(kMenuMain, kFunctionsKey, kEmptySoftkey, CString());
}

// Copies the refreshed key into the live keys when the main menu is showing. With another menu up,
// the live keys belong to that menu and must not be touched; the main menu takes the new key when
// it is next shown.
void CControlKeyEvents::FunctionsChanged()
{
    RefreshFunctionsKey();
    if (m_model.Softkeys().CurrentMenu() != kMenuMain)
        return;
    m_model.Softkeys().Codes()[kFunctionsKey] = m_model.Softkeys().Menus().Code(kMenuMain, kFunctionsKey);
    m_model.Softkeys().Captions()[kFunctionsKey] = m_model.Softkeys().Menus().Caption(kMenuMain, kFunctionsKey);
}

// A refused choice returns to the access menu. After a request the management menu follows,
// whether the level was granted, rejected or cancelled.
int CControlKeyEvents::ChooseAccessLevel(int event)
{
    if (!m_model.Access().MayChoose(event == kEventService))
        return kMenuAccess;
    // The offset from the first key picks the level: 4111 gives 0 and 4115 gives 4.
    RequestAccessLevel(CAccessLevel::LevelOfKey(event - kEventObserver));
    return kMenuManagement;
}

// Grants a lower level directly and asks for the password otherwise. Cancel and a rejected
// password both return before Grant, so the level stays as it was.
void CControlKeyEvents::RequestAccessLevel(int requested)
{
    static constexpr char kFunction[] = "CTarvosCtrl::ChooseAccessLevel";
    CWnd& parent = m_host.DialogParent();
    const CString requestedName = CAccessLevel::Name(requested);
    int granted = requested;
    bool withPassword = false;  // a lower level needs no password
    // Level words are compared as numbers: at 0x04000000, a request for 0x05000000 or for
    // 0x04000000 itself opens the dialog, a smaller one does not.
    if (requested >= m_model.Access().Level()) {
        CChangeAccessLevelDlg dialog(&parent);
        dialog.m_strCurrentLevel = CAccessLevel::Name(m_model.Access().Level());
        dialog.m_strNewLevel = requestedName;
        dialog.SetNewLevel(static_cast<DWORD>(requested));
        if (dialog.DoModal() != IDOK)
            return;
        // IDOK only means that a password was submitted, so the store's verdict has to be read
        // separately.
        if (!dialog.GetPasswordAccepted()) {
            ::MessageBox(parent.GetSafeHwnd(), m_model.Text("PASSWORD_REJECTED"), kAccessBoxCaption,
                         MB_OK | MB_ICONERROR);
            TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "Tarvos.ocx: WARNING: Wrong password (%s)!",
                            requestedName.GetString());
            return;
        }
        // Read back from the dialog because the store may grant another level than the one
        // requested; this value is what gets granted and announced.
        granted = static_cast<int>(dialog.GetNewLevel());
        withPassword = true;  // the password of the level was given
    }
    // The model takes the level before the container and the page windows hear of it, so a
    // listener that asks the model meets the new level.
    m_model.Access().Grant(granted, withPassword);
    TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireNewAccessLevel(accessLevel=%ld)", static_cast<long>(granted));
    m_host.AnnounceAccessLevel(granted);
    m_model.Modules().BroadcastAccessLevel(granted);
    ::MessageBox(parent.GetSafeHwnd(), m_model.Text("CURRENT_LEVEL") + ": " + requestedName, kAccessBoxCaption,
                 MB_OK | MB_ICONINFORMATION);
}

// The change applies to the level now in force. When LoweredWithoutPassword answers true, the
// dialog disables the old-password field and skips its check.
void CControlKeyEvents::ChangePassword()
{
    CWnd& parent = m_host.DialogParent();
    CChangePwdDlg dialog(&parent);
    dialog.SetLevel(static_cast<DWORD>(m_model.Access().Level()));
    dialog.SetNoOldPassword(m_model.Access().LoweredWithoutPassword() ? 1 : 0);
    if (dialog.DoModal() != IDOK)
        return;
    // The dialog closes with IDOK after every submit, so this flag alone separates a stored
    // password from a refused one; after Cancel no box appears.
    if (dialog.GetPasswordChanged())
        ::MessageBox(parent.GetSafeHwnd(), m_model.Text("NEW_PASSWORD_ACCEPTED"), kAccessBoxCaption,
                     MB_OK | MB_ICONINFORMATION);
    else
        ::MessageBox(parent.GetSafeHwnd(), m_model.Text("NEW_PASSWORD_REJECTED"), kAccessBoxCaption,
                     MB_OK | MB_ICONERROR);
}

// Ends the selected module's page: first the page or device is told, as the event requires, then
// the page is left and the host informed. Without a selected module nothing is sent and kNoMenu is
// returned.
int CControlKeyEvents::EndModulePage(int event)
{
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return kNoMenu;
    switch (event) {
    case kEventMenuOk:
    case kEventDialogOk:
    case kEventMenuCancel:
    case kEventDialogCancel:
        // The module may have no active view, or one whose window is gone; the page is still left
        // below. SendMessage waits, so the page has handled OK or Cancel before LeaveModulePage
        // runs.
        if (module->m_pActiveView != nullptr && module->m_pActiveView->GetSafeHwnd() != nullptr) {
            const bool ok = event == kEventMenuOk || event == kEventDialogOk;
            module->m_pActiveView->SendMessage(WM_MODULEACTION, ok ? kPageActionOk : kPageActionCancel, 0);
        }
        break;
    case kEventEndPrebalancing:
        // Other module types get no prebalancing message, but their page is left all the same.
        if (GetModuleTypeFacts(module->m_nModuleType).planeBalancer)
            SendPrebalancingEnd(*module);
        break;
    case kEventEndCurveEditor:
        // The page name depends on the module type; a type without a curve editor page has a null
        // name, which is logged as a failed assertion.
        if (const char* editor = GetModuleTypeFacts(module->m_nModuleType).curveEditorPage)
            module->SendMessageToViews(WM_DESTROYPENDING, 0, editor);
        else
            LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        break;
    case kEventEndSensorConfig:
        module->SendMessageToViews(WM_DESTROYPENDING, 0, "probesetup.dll");
        break;
    // The ends of AE setup and spectrum need no message to the page and go straight to leaving it.
    default:
        break;
    }
    // The next menu is taken before the host is told, and it is returned unchanged afterwards. The
    // host's flag is true for the ends of prebalancing and AE setup only.
    const int next = m_functions.LeaveModulePage(*module);
    m_host.ModulePageLeft(event == kEventEndPrebalancing || event == kEventEndAeSetup);
    return next;
}

// The module's own address is served first. With address 11 and partner 12 two messages go out;
// with partner 0 only the one to 11.
void CControlKeyEvents::SendPrebalancingEnd(const CModule& module)
{
    m_host.SendPrebalancingEnd(module.m_nAddress);
    // Only a known partner is told; an unknown one (-1, 0 or a broadcast address) is not.
    if (module.m_nPartnerAddress >= 1 && module.m_nPartnerAddress <= 99)
        m_host.SendPrebalancingEnd(module.m_nPartnerAddress);
}
