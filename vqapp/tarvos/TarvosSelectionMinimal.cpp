// Page and module selection as the user functions run them: a page shown with the module it
// belongs to (ShowDisplayLayer) and a module selected on a free screen (SelectModule). Covers the
// free screens and the module pages 100, 110, 120 and 200 to 299 with their menus, the access
// level from the security number, and the previous page a module page returns to.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

constexpr int kSelectionModulePages = 100;
// Module pages that are never the previous page.
constexpr int kSelectionTransientPages[] = {100, 110, 120, 200, 210, 220, 230};
// The menu of a module page for the module's type; -1 when the module has no such page.
int SelectionMenuOfPage(int page, const CModule* module)
{
    if (module == nullptr)
        return -1;
    const int type = module->m_nModuleType;
    const bool balancer = type == ModuleType_ZUV || type == ModuleType_DUZ;
    const bool emission = type == ModuleType_AE || type == ModuleType_HARRIER;
    const bool gaging = type == ModuleType_VUVERI;
    switch (page) {
    case 100: return 2;
    case 110: return balancer || type == ModuleType_ZAZ ? 4 : emission ? 5 : gaging ? 2 : -1;
    case 120: return balancer ? 7 : emission ? 12 : gaging ? 13 : -1;
    default: return page >= 200 && page <= 299 && gaging ? 14 : -1;
    }
}

bool SelectionIsServiceLevel(int level)
{
    return level == 0x04000000 || level == kAccessServiceMax;
}

}  // namespace

LONG CTarvosCtrl::ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel)
{
    static constexpr char kFunction[] = "CTarvosCtrl::ShowDisplayLayer";
    CInterfaceCallLog call("ShowDisplayLayer", "displayLayer=%ld, parameter=%ld, securityLevel=%ld",
                           static_cast<long>(displayLayer), static_cast<long>(parameter),
                           static_cast<long>(securityLevel));
    const int page = static_cast<int>(displayLayer);
    if (GetSafeHwnd() == nullptr)
        return call.Returns(1);
    if (m_bDoNotDisturb) {
        TARVOS_CTRL_LOG(kFunction, kTarvosError, "Currently not allowed!");
        return call.Returns(2);
    }
    if (page == m_nCurrentPage && page != 0 && !m_bForceReselect)
        return call.Returns(0);
    m_bForceReselect = 0;
    m_bNavigation = 0;
    m_systemConfiguration.ResetModuleSelection();
    m_systemConfiguration.SelectModuleAt(parameter);
    if (!SelectionIsServiceLevel(m_nAccessLevel) && !m_bOpcAccessActive && securityLevel >= 0 && securityLevel <= 3)
        m_nAccessLevel = static_cast<int>(securityLevel) << 24;

    if (static_cast<unsigned>(page) >= static_cast<unsigned>(kSelectionModulePages)) {
        CModule* module = m_systemConfiguration.FindModule(parameter);
        const int menu = SelectionMenuOfPage(page, module);
        if (menu < 0)
            return call.Returns(6);
        SetCurrentMenu(menu);
        if (page == 100 && (module->m_nModuleType == ModuleType_HARRIER || module->m_nModuleType == ModuleType_ZAZ))
            m_currentCaptions[7] = GetText("MENU_BACK");
        module->SetSelected(1, 0);
        m_systemConfiguration.SelectPage(page);
        FillKeysFrom(*module);
    } else {
        m_bDoNotDisturb = 0;
        SetCurrentMenu(kMenuMain);
        m_systemConfiguration.DeselectModules();
        m_systemConfiguration.SelectPage(page);
        SelectModule(parameter);  // acts only when a free screen is left
    }
    bool transient = false;
    for (int left : kSelectionTransientPages)
        transient = transient || left == m_nCurrentPage;
    if (!transient)
        m_nPreviousPage = m_nCurrentPage;
    m_nCurrentPage = page;
    ShowMenu(0);
    Invalidate(FALSE);
    return call.Returns(0);
}

SHORT CTarvosCtrl::SelectModule(LONG address)
{
    CInterfaceCallLog call("SelectModule", "address=%ld", static_cast<long>(address));
    if (m_nCurrentPage >= kSelectionModulePages)
        return static_cast<SHORT>(call.Returns(0));
    if (address == -1) {
        m_systemConfiguration.ResetModuleSelection();
        SetCurrentMenu(kMenuMain);
    } else {
        if (m_systemConfiguration.SelectModuleAt(address) == 0)
            return static_cast<SHORT>(call.Returns(1));
        SetCurrentMenu(kMenuModule);
        FillKeysFrom(*m_systemConfiguration.GetSelectedModule());
    }
    ShowMenu(0);
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
    return static_cast<SHORT>(call.Returns(0));
}
