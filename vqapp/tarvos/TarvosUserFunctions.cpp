// The user functions on the control's soft keys: the function menu (seven keys per page, arrows
// to page on), running a function (set switch, page, module selection) and the return from a
// module's page, which leads back to the function menu when a user function opened that page.
// The functions are records of the machine database; the one running is the control's
// user-function record, zero while none runs.
#include "vqapp/tarvos/TarvosCtrl.h"

#include "vqdll/plantdata/MdbViews.h"

namespace {

// The user-function menu: its only key of its own is key 7 "IDI_BACK".
constexpr int kUserFunctionMenu = 10;
// The next menu after a module page was shown: outside the menus, so the keys stay as the page
// switch left them.
constexpr int kUserFunctionPageShown = 0x1000;
// Pages from here on are the selected module's own.
constexpr int kUserFunctionModulePages = 100;

}  // namespace

void CTarvosCtrl::BuildFunctionMenu(int functionCount)
{
    m_functionMenu.Build(m_softkeys.Menus(), m_systemConfiguration, functionCount);
}

int CTarvosCtrl::RunFunctionKey(int key)
{
    const int index = m_functionMenu.FunctionOfKey(key);
    _MacroFN_ function{};
    if (!MDB_GetFunction(index, &function))
        return kMenuFunctions;
    m_userFunction = function;
    return RunUserFunction();
}

int CTarvosCtrl::RunUserFunction()
{
    const int address = m_userFunction.ModuleID;
    if (m_userFunction.Set != 0)
        SwitchModuleSet(address, m_userFunction.Set & 0xFF);
    int next = kUserFunctionMenu;
    if (const int page = m_userFunction.PageID; page != 0) {
        const bool modulePage = page >= kUserFunctionModulePages;
        ShowDisplayLayer(page, modulePage ? address : 0, CAccessLevel::SecurityOf(m_access.Level()));
        if (modulePage)
            next = kUserFunctionPageShown;
    }
    SelectModule(address);
    if (next == kUserFunctionPageShown)
        return next;
    if (CModule* module = m_systemConfiguration.GetSelectedModule(); module != nullptr) {
        FillKeysFrom(*module);
        m_softkeys.EmptyKeys(6, 6);  // key 6 stays empty beside the menu's "IDI_BACK"
    } else {
        m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    }
    return kUserFunctionMenu;
}

int CTarvosCtrl::LeaveUserFunction()
{
    SelectModule(-1);
    if (m_userFunction.PageID >= 1 && m_userFunction.PageID < kUserFunctionModulePages)
        ShowDisplayLayer(m_nPreviousPage, 0, CAccessLevel::SecurityOf(m_access.Level()));
    m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    m_userFunction = _MacroFN_{};
    return kMenuFunctions;
}

int CTarvosCtrl::LeaveModulePage(CModule& module)
{
    const bool running = m_userFunction.ModuleType != 0;
    const bool namesModule = m_userFunction.ModuleID != 0;
    if (!running || (namesModule && m_userFunction.PageID < kUserFunctionModulePages)) {
        // The module's keys come back; keys 6 and 7 are the menu's.
        ReturnToPreviousPage();
        FillKeysFrom(module);
        m_softkeys.Owners()[6] = nullptr;
        m_softkeys.Owners()[7] = nullptr;
        return namesModule ? kUserFunctionMenu : kMenuModule;
    }
    // The function opened a module page: it ends here, back to the function menu.
    m_userFunction = _MacroFN_{};
    ReturnToPreviousPage();
    SelectModule(-1);
    m_softkeys.EmptyKeys(0, kSoftkeyCount - 1);
    return kMenuFunctions;
}

void CTarvosCtrl::ReturnToPreviousPage()
{
    m_systemConfiguration.SelectPage(m_nPreviousPage);
    m_nCurrentPage = m_nPreviousPage;
}
