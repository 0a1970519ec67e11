// The user functions on the control's soft keys: the function menu's pages, running a function
// and the way back from it and from the page it opened.
#include "vqapp/tarvos/UserFunctions.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

namespace {

// The user-function menu: its only key of its own is key 7 "IDI_BACK".
constexpr int kUserFunctionMenu = 10;
// The next menu after a module page was shown: outside the menus, so the keys stay as the page
// switch left them.
constexpr int kUserFunctionPageShown = 0x1000;
// Pages from here on are the selected module's own.
constexpr int kUserFunctionModulePages = 100;

}  // namespace

CUserFunctions::CUserFunctions(CControlModel& model) : m_model(model)
{
    m_model.moduleAdded.Connect([this](int) {
        if (m_model.Softkeys().CurrentMenu() != kMenuFunctions)
            return;
        // Modules came: the function menu is built again and shown.
        BuildMenu();
        m_model.Menu().SetCurrent(kMenuFunctions);
        m_model.Menu().Show(0);
    });
}

void CUserFunctions::BuildMenu()
{
    BuildMenu(MDB_GetNumberOfFunctions());
}

void CUserFunctions::BuildMenu(int functionCount)
{
    m_menu.Build(m_model.Softkeys().Menus(), m_model.Modules(), functionCount);
}

int CUserFunctions::ShowFirstPage()
{
    const int functions = MDB_GetNumberOfFunctions();
    m_menu.FirstPage(functions);
    BuildMenu(functions);
    return kMenuFunctions;
}

int CUserFunctions::ShowNextPage()
{
    const int functions = MDB_GetNumberOfFunctions();
    m_menu.NextPage(functions);
    BuildMenu(functions);
    return kMenuFunctions;
}

int CUserFunctions::ShowPreviousPage()
{
    m_menu.PreviousPage();
    BuildMenu();
    return kMenuFunctions;
}

int CUserFunctions::RunKey(int key)
{
    _MacroFN_ function{};
    if (!MDB_GetFunction(m_menu.FunctionOfKey(key), &function))
        return kMenuFunctions;
    m_running = function;
    return Run();
}

int CUserFunctions::Run()
{
    const int address = m_running.ModuleID;
    if (m_running.Set != 0)
        m_model.moduleSetRequested(address, m_running.Set & 0xFF);
    int next = kUserFunctionMenu;
    if (const int page = m_running.PageID; page != 0) {
        const bool modulePage = page >= kUserFunctionModulePages;
        ShowPage(page, modulePage ? address : 0);
        if (modulePage)
            next = kUserFunctionPageShown;
    }
    m_model.moduleSelectionRequested(address);
    if (next == kUserFunctionPageShown)
        return next;
    if (CModule* module = m_model.Modules().GetSelectedModule(); module != nullptr) {
        m_model.Softkeys().FillFrom(*module);
        m_model.Softkeys().EmptyKeys(6, 6);  // key 6 stays empty beside the menu's "IDI_BACK"
    } else {
        m_model.Softkeys().EmptyKeys(0, kSoftkeyCount - 1);
    }
    return kUserFunctionMenu;
}

int CUserFunctions::Leave()
{
    m_model.moduleSelectionRequested(-1);
    if (m_running.PageID >= 1 && m_running.PageID < kUserFunctionModulePages)
        ShowPage(m_model.Pages().PreviousPage(), 0);
    m_model.Softkeys().EmptyKeys(0, kSoftkeyCount - 1);
    m_running = _MacroFN_{};
    return kMenuFunctions;
}

int CUserFunctions::LeaveModulePage(CModule& module)
{
    const bool running = m_running.ModuleType != 0;
    const bool namesModule = m_running.ModuleID != 0;
    if (!running || (namesModule && m_running.PageID < kUserFunctionModulePages)) {
        // The module's keys come back; keys 6 and 7 are the menu's.
        m_model.previousPageRequested();
        m_model.Softkeys().FillFrom(module);
        m_model.Softkeys().Owners()[6] = nullptr;
        m_model.Softkeys().Owners()[7] = nullptr;
        return namesModule ? kUserFunctionMenu : kMenuModule;
    }
    // The function opened a module page: it ends here, back to the function menu.
    m_running = _MacroFN_{};
    m_model.previousPageRequested();
    m_model.moduleSelectionRequested(-1);
    m_model.Softkeys().EmptyKeys(0, kSoftkeyCount - 1);
    return kMenuFunctions;
}

void CUserFunctions::ShowPage(int page, int parameter)
{
    m_model.pageRequested(page, parameter, CAccessLevel::SecurityOf(m_model.Access().Level()));
}
