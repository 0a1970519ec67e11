// The soft keys: key presses from the container (a module's key goes to the module, the
// control's own to CControlKeyEvents), and the messages through which modules and pages change
// the keys.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

constexpr int kEventCodeMask = 0xFFFFFF;

constexpr int kPrebalancingPage = 110;

// Whether a balancer module works with the old pre-balancing pages.
bool UsesOldPrebalancing(const CModule& module)
{
    if (const auto* balancer = dynamic_cast<const CBalancerModule*>(&module); balancer != nullptr)
        return balancer->UseOldPrebalancing() != 0;
    // A balancer type standing in as a dummy reads the entry its class reads.
    CVQXMLConfig config;
    return config.Open() != 0 && config.GetInt("system_4700", "UseOldPrebalancing", 0) != 0;
}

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
    m_keyEvents.Process(execState, event, softkeyState);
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
        m_softkeys.FillFrom(*module);
        ShowMenu(0);
    }
    return 0;
}

LRESULT CTarvosCtrl::OnEnableButtons(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        module->OnEnableButtons(static_cast<int>(wParam), static_cast<int>(lParam));
        m_softkeys.FillFrom(*module);
        ShowMenu(0);
    }
    return 0;
}

LRESULT CTarvosCtrl::OnEnableButtonsEx(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        module->OnEnableButtonsEx(static_cast<int>(wParam), static_cast<int>(lParam));
        m_softkeys.FillFrom(*module);
        ShowMenu(0);
    }
    return 0;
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
        m_softkeys.Captions()[7] =
            ends ? GetText("MENU_SAVE") + " && " + GetText("MENU_END") : GetText("END_PREBALANCING");
    }
    m_softkeys.Menus().SetCaption(kMenuPrebalancing, 7, m_softkeys.Captions()[7]);
    ShowMenu(0);
    return 1;
}
