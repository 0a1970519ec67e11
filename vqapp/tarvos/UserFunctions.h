// CUserFunctions: the user functions on the control's soft keys. It owns the function menu's
// pages (CFunctionMenu) and the user function running (a record of the machine database; all
// zero, module type 0, while none runs). A function key runs its function: the set switch, the
// page and the module selection, and the keys of the module it selected; "IDI_BACK" ends it.
// The return from a module's page leads back to the function menu when a user function opened
// that page. Each operation answers the next menu of the soft keys.
// Owned by the control's keys (CControlKeyEvents); the set switch, the page, the module selection
// and the way back are the model's requests. The control's user-interface thread.
#pragma once

#include "vqapp/tarvos/FunctionMenu.h"
#include "vqdll/plantdata/MdbViews.h"

class CControlModel;
class CModule;

class CUserFunctions {
public:
    // The model outlives this object. A module made while the function menu is current builds
    // that menu again and shows it.
    explicit CUserFunctions(CControlModel& model);
    CUserFunctions(const CUserFunctions&) = delete;
    CUserFunctions& operator=(const CUserFunctions&) = delete;

    // Keys 0 to 6 of the function menu for the page shown, of the functions in the machine database.
    void BuildMenu();
    // The function menu's first page, the page after and the page before the one shown; each
    // answers the function menu.
    int ShowFirstPage();
    int ShowNextPage();
    int ShowPreviousPage();
    // Function key `key` (0..6) of the page shown: reads the function and runs it; the function
    // menu when it cannot be read.
    int RunKey(int key);
    // "IDI_BACK" of the user-function menu: the running function ends; the function menu.
    int Leave();
    // The return from `module`'s settings or special page.
    int LeaveModulePage(CModule& module);

    // The user function running; all zero for none.
    const _MacroFN_& Running() const { return m_running; }

private:
    // Runs the record in m_running: the user-function menu, or a value outside the menus when a
    // module page was shown.
    int Run();
    void BuildMenu(int functionCount);
    // A page shown at the security of the access level (the model's request).
    void ShowPage(int page, int parameter);

    CControlModel& m_model;
    CFunctionMenu m_menu;
    _MacroFN_ m_running{};
};
