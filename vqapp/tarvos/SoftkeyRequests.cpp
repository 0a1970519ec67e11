// What the modules and their pages ask of the soft keys.
#include "vqapp/tarvos/SoftkeyRequests.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/modules/BalancerModule.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

namespace {

constexpr int kPrebalancingPage = 110;
// Gauging menus a page may ask for.
constexpr WPARAM kLastGagingMenu = 20;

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

CSoftkeyRequests::CSoftkeyRequests(CControlModel& model) : m_model(model)
{
    m_model.moduleKeysChanged.Connect([this](CModule& module) { OnModuleChanged(&module); });
}

LRESULT CSoftkeyRequests::OnModuleChanged(CModule* module)
{
    // The message is posted: only a module still in the list is asked.
    bool listed = false;
    for (POSITION pos = m_model.Modules().GetModules().GetHeadPosition(); pos != nullptr && !listed;)
        listed = m_model.Modules().GetModules().GetNext(pos) == module;
    if (!listed)
        return 0;
    if (m_model.Softkeys().HasKeysOf(module, kSoftkeyCount - 2)) {
        m_model.Softkeys().FillFrom(*module);
        m_model.Menu().Show(0);
    }
    return 0;
}

LRESULT CSoftkeyRequests::OnEnableButtons(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_model.Modules().GetSelectedModule(); module != nullptr) {
        module->OnEnableButtons(static_cast<int>(wParam), static_cast<int>(lParam));
        m_model.Softkeys().FillFrom(*module);
        m_model.Menu().Show(0);
    }
    return 0;
}

LRESULT CSoftkeyRequests::OnEnableButtonsEx(WPARAM wParam, LPARAM lParam)
{
    if (CModule* module = m_model.Modules().GetSelectedModule(); module != nullptr) {
        module->OnEnableButtonsEx(static_cast<int>(wParam), static_cast<int>(lParam));
        m_model.Softkeys().FillFrom(*module);
        m_model.Menu().Show(0);
    }
    return 0;
}

LRESULT CSoftkeyRequests::OnSetPrebalMenu(WPARAM number, int currentPage)
{
    CModule* module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return 1;
    const int n = static_cast<int>(number);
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
    module->SetCurrentMenu(menu, m_model.Softkeys().Codes(), m_model.Softkeys().Captions(),
                           m_model.Softkeys().Owners());
    if (currentPage == kPrebalancingPage) {
        const bool ends = (facts.speaksWren && n == 5) || (facts.planeBalancer && n == 3);
        m_model.Softkeys().Captions()[7] =
            ends ? m_model.Text("MENU_SAVE") + " && " + m_model.Text("MENU_END") : m_model.Text("END_PREBALANCING");
    }
    m_model.Softkeys().Menus().SetCaption(kMenuPrebalancing, 7, m_model.Softkeys().Captions()[7]);
    m_model.Menu().Show(0);
    return 1;
}

LRESULT CSoftkeyRequests::OnPrebalTerminate()
{
    // The page ends its run as the key END_PREBALANCING would; the keys that leaving gives are
    // shown as after a key press, so that the container does not keep the page's keys.
    m_model.controlKeyEvent(1, kEndPrebalancingEvent, 1);
    m_model.Menu().Show(0);
    return 1;
}

LRESULT CSoftkeyRequests::OnSetGagingMenu(WPARAM menu)
{
    CModule* const module = m_model.Modules().GetSelectedModule();
    if (module == nullptr)
        return 1;
    if (GetModuleTypeFacts(module->m_nModuleType).gagingControl && menu <= kLastGagingMenu)
        module->SetCurrentMenu(static_cast<int>(menu), m_model.Softkeys().Codes(), m_model.Softkeys().Captions(),
                               m_model.Softkeys().Owners());
    m_model.Menu().Show(0);
    return 1;
}

LRESULT CSoftkeyRequests::OnSetQ5Menu(WPARAM menu, int currentPage)
{
    CModule* selected = m_model.Modules().GetSelectedModule();
    if (auto* q5 = dynamic_cast<CQ5Module*>(selected); currentPage < 100 && q5 != nullptr)
        q5->SetMenu(reinterpret_cast<CQ5Menu*>(menu));
    return 0;
}
