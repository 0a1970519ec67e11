// The soft keys: key presses from the container, the control's own key events that switch
// between its menus, and the messages through which modules and pages change the keys.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/SetupFunctionsDlg.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Event codes of the control's own keys.
enum ControlEvent : int {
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

constexpr int kEventCodeMask = 0xFFFFFF;

// Page actions sent to a module's settings page.
constexpr WPARAM kPageActionOk = 5;
constexpr WPARAM kPageActionCancel = 6;

// The module state telegram that ends the pre-balancing: command 8, state 1.
constexpr BYTE kEndPrebalancing[] = {1, 0};

constexpr int kPrebalancingPage = 110;

}  // namespace

// --- the container's key presses ----------------------------------------------------------------

SHORT CTarvosCtrl::SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState)
{
    CInterfaceCallLog call("SoftkeyEvent", "execState=%d, eventID=%d, softkeyState=%d", static_cast<int>(execState),
                           static_cast<int>(eventID), static_cast<int>(softkeyState));
    if (static_cast<ULONG>(eventID) > 7u)
        return static_cast<SHORT>(call.Returns(2));
    const int key = static_cast<int>(eventID);
    if (IsSoftkeyLocked(key) != 0)
        return static_cast<SHORT>(call.Returns(1));
    const int code = m_softkeys.Codes()[key];
    if (code == kEmptySoftkey)
        return static_cast<SHORT>(call.Returns(0));
    if (CModule* owner = m_softkeys.Owners()[key]; owner != nullptr) {
        owner->ProcessEvent(execState, code & kEventCodeMask, softkeyState);
        if (CModule* still = m_softkeys.Owners()[key]; still != nullptr)
            still->GetMenu(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
    } else {
        ProcessEvent(execState, code & kEventCodeMask, softkeyState);
    }
    ShowMenu(0);
    return static_cast<SHORT>(call.Returns(0));
}

LONG CTarvosCtrl::SoftkeyExecutionUp(LONG eventID)
{
    CInterfaceCallLog call("SoftkeyExecutionUp", "eventID=%d", static_cast<int>(eventID));
    return call.Returns(SoftkeyEvent(0, eventID, 0));
}

LONG CTarvosCtrl::SoftkeyExecutionDown(LONG eventID)
{
    CInterfaceCallLog call("SoftkeyExecutionDown", "eventID=%d", static_cast<int>(eventID));
    return call.Returns(SoftkeyEvent(0, eventID, 1));
}

int CTarvosCtrl::IsSoftkeyLocked(int key) const
{
    return m_softkeys.IsLocked(key, m_access.Level());
}

// --- the control's own key events ----------------------------------------------------------------

void CTarvosCtrl::ProcessEvent(int execState, int event, int softkeyState)
{
    if (softkeyState != static_cast<SHORT>(execState))
        return;
    m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    const int next = ActOnEvent(event);
    if (next == kMenuMain)
        RefreshFunctionsKey();
    if (next < 0 || next >= kMenuCount)
        return;
    m_softkeys.OverlayMenu(next);
}

int CTarvosCtrl::ActOnEvent(int event)
{
    static constexpr char kFunction[] = "CTarvosCtrl::ProcessEvent";
    if (event >= kEventFunctionFirst && event <= kEventFunctionLast)
        return m_userFunctions.RunKey(event - kEventFunctionFirst);
    if (event >= kEventObserver && event <= kEventService)
        return ChooseAccessLevel(event);

    switch (event) {
    case kEventModuleMode:
        m_systemConfiguration.DeselectModules();
        [[fallthrough]];
    case kEventNextModule:
        return m_systemConfiguration.SelectNextModule(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners()) != 0
                   ? kMenuModule
                   : kMenuMain;
    case kEventAccessLevel:
        PrepareAccessMenu();
        return kMenuAccess;
    case kEventFunctions:
        return m_userFunctions.ShowFirstPage();
    case kEventManagement:
        return kMenuManagement;
    case kEventCurrentMenu:
        return m_softkeys.CurrentMenu();
    case kEventChangePassword:
        ChangePassword();
        return kMenuAccess;
    case kEventBack:
        m_systemConfiguration.DeselectModules();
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
        auto dialog = std::make_unique<CSetupFunctionsDlg>(&m_systemConfiguration.GetModules(), this);
        dialog->DoModal();
        return kMenuMain;
    }
    case kEventFunctionsRight:
        return m_userFunctions.ShowNextPage();
    case kEventFunctionsLeft:
        return m_userFunctions.ShowPreviousPage();
    case kEventLeaveFunction:
        return m_userFunctions.Leave();
    case kEventDiagnosis:
        m_logEventHandler.ShowDialog();
        return kMenuMain;
    default:
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "unhandled event %d", event);
        return kNoMenu;
    }
}

void CTarvosCtrl::RefreshFunctionsKey()
{
    if (MDB_GetNumberOfFunctions() > 0)
        m_softkeys.Menus().SetKey(kMenuMain, kFunctionsKey, kFunctionsCode, GetText(kFunctionsCaptionKey));
    else
        m_softkeys.Menus().SetKey(kMenuMain, kFunctionsKey, kEmptySoftkey, CString());
}

void CTarvosCtrl::PrepareAccessMenu()
{
    m_access.PrepareMenu(m_softkeys.Menus());
}

int CTarvosCtrl::ChooseAccessLevel(int event)
{
    if (!m_access.MayChoose(event == kEventService))
        return kMenuAccess;
    RequestAccessLevel(CAccessLevel::LevelOfKey(event - kEventObserver));
    return kMenuManagement;
}

int CTarvosCtrl::EndModulePage(int event)
{
    CModule* module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return kNoMenu;
    switch (event) {
    case kEventMenuOk:
    case kEventDialogOk:
    case kEventMenuCancel:
    case kEventDialogCancel:
        if (module->m_pActiveView != nullptr && module->m_pActiveView->GetSafeHwnd() != nullptr) {
            const bool ok = event == kEventMenuOk || event == kEventDialogOk;
            module->m_pActiveView->SendMessage(WM_MODULEACTION, ok ? kPageActionOk : kPageActionCancel, 0);
        }
        break;
    case kEventEndPrebalancing:
        if (GetModuleTypeFacts(module->m_nModuleType).planeBalancer)
            SendPrebalancingEnd(*module);
        break;
    case kEventEndCurveEditor:
        if (const char* editor = GetModuleTypeFacts(module->m_nModuleType).curveEditorPage)
            module->SendMessageToViews(WM_DESTROYPENDING, 0, editor);
        else
            LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "impossible");
        break;
    case kEventEndSensorConfig:
        module->SendMessageToViews(WM_DESTROYPENDING, 0, "probesetup.dll");
        break;
    default:
        break;
    }
    const int next = m_userFunctions.LeaveModulePage(*module);
    if (GetSafeHwnd() != nullptr) {
        if (event != kEventEndPrebalancing && event != kEventEndAeSetup)
            SetFocus();
        Invalidate(FALSE);
    }
    return next;
}

void CTarvosCtrl::SendPrebalancingEnd(const CModule& module)
{
    SendData(ModuleTelegram::kModuleState, module.m_nAddress, kEndPrebalancing, sizeof(kEndPrebalancing));
    // Only a known partner is told; an unknown one (-1, 0 or a broadcast address) is not.
    if (module.m_nPartnerAddress >= 1 && module.m_nPartnerAddress <= 99)
        SendData(ModuleTelegram::kModuleState, module.m_nPartnerAddress, kEndPrebalancing, sizeof(kEndPrebalancing));
}

void CTarvosCtrl::FillKeysFrom(CModule& module)
{
    module.GetMenu(m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
}

// --- what modules and pages tell the control ------------------------------------------------------

LRESULT CTarvosCtrl::OnModuleChanged(WPARAM wParam, LPARAM /*lParam*/)
{
    auto* module = reinterpret_cast<CModule*>(wParam);
    // The message is posted: only a module still in the list is asked.
    bool listed = false;
    for (POSITION pos = m_systemConfiguration.GetModules().GetHeadPosition(); pos != nullptr && !listed;)
        listed = m_systemConfiguration.GetModules().GetNext(pos) == module;
    if (!listed)
        return 0;
    if (m_softkeys.HasKeysOf(module, kSoftkeyCount - 2)) {
        FillKeysFrom(*module);
        ShowMenu(0);
    }
    return 0;
}

LRESULT CTarvosCtrl::OnEnableButtons(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        module->OnEnableButtons(static_cast<int>(wParam), static_cast<int>(lParam));
        FillKeysFrom(*module);
        ShowMenu(0);
    }
    return 0;
}

LRESULT CTarvosCtrl::OnEnableButtonsEx(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        module->OnEnableButtonsEx(static_cast<int>(wParam), static_cast<int>(lParam));
        FillKeysFrom(*module);
        ShowMenu(0);
    }
    return 0;
}

bool CTarvosCtrl::UsesOldPrebalancing(const CModule& module)
{
    if (const auto* balancer = dynamic_cast<const CBalancerModule*>(&module); balancer != nullptr)
        return balancer->UseOldPrebalancing() != 0;
    // A balancer type standing in as a dummy reads the entry its class reads.
    CVQXMLConfig config;
    return config.Open() != 0 && config.GetInt("system_4700", "UseOldPrebalancing", 0) != 0;
}

void CTarvosCtrl::RefreshFunctionMenu()
{
    m_userFunctions.BuildMenu();
    SetCurrentMenu(kMenuFunctions);
    ShowMenu(0);
}

LRESULT CTarvosCtrl::OnSetPrebalMenu(WPARAM wParam, LPARAM /*lParam*/)
{
    CModule* module = m_systemConfiguration.GetSelectedModule();
    if (module == nullptr)
        return 1;
    const int n = static_cast<int>(wParam);
    const CModuleTypeFacts& facts = GetModuleTypeFacts(module->m_nModuleType);
    int menu = 0;
    if (facts.planeBalancer) {
        menu = UsesOldPrebalancing(*module) ? n + 3 : n + 4;
    } else if (facts.speaksWren) {
        menu = n + 3;
    } else {
        LOG_ASSERT(::Tarvos::g_pLogTarvos, false, "not implemented");
        return 1;
    }
    module->SetCurrentMenu(menu, m_softkeys.Codes(), m_softkeys.Captions(), m_softkeys.Owners());
    if (m_nCurrentPage == kPrebalancingPage) {
        const bool ends = (facts.speaksWren && n == 5) || (facts.planeBalancer && n == 3);
        m_softkeys.Captions()[7] = ends ? GetText("MENU_SAVE") + " && " + GetText("MENU_END") : GetText("END_PREBALANCING");
    }
    m_softkeys.Menus().SetCaption(kMenuPrebalancing, 7, m_softkeys.Captions()[7]);
    ShowMenu(0);
    return 1;
}
