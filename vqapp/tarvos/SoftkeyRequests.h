// CSoftkeyRequests: what the modules and their pages ask of the soft keys. A module whose keys
// changed, a page that reports its key flags, a pre-balancing or gauging page that asks for its
// menu, and the end of a pre-balancing run that the page asks for (the model's control-key
// event): each fills the current keys from the module and shows them. The Q5 page hands its menu
// to the selected Q5 module. Owned with the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;
class CModule;

class CSoftkeyRequests {
public:
    // The model outlives this object; a module's changed keys (the model's announcement) are
    // filled in again as WM_MODULECHANGED fills them.
    explicit CSoftkeyRequests(CControlModel& model);

    // WM_MODULECHANGED: the keys of `module` (still in the list) filled again when it owns one
    // of the first six; answers 0.
    LRESULT OnModuleChanged(CModule* module);
    // WM_ENABLEBUTTONS / WM_ENABLEBUTTONSEX: a page's key flags to the selected module; answer 0.
    LRESULT OnEnableButtons(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableButtonsEx(WPARAM wParam, LPARAM lParam);
    // WM_SETPREBALMENU: the pre-balancing page's menu `number` for the selected module, with the
    // caption of key 7 as `currentPage` asks for; answers 1.
    LRESULT OnSetPrebalMenu(WPARAM number, int currentPage);
    // WM_SETGAGINGMENU: the gauging page's menu (at most 20); answers 1.
    LRESULT OnSetGagingMenu(WPARAM menu);
    // WM_PREBALTERMINATE: the run ended as by the key END_PREBALANCING; answers 1.
    LRESULT OnPrebalTerminate();
    // WM_SETQ5MENU: the Q5 page's menu (its CQ5Menu) for the selected Q5 module on a free screen
    // (`currentPage` below 100); answers 0.
    LRESULT OnSetQ5Menu(WPARAM menu, int currentPage);

private:
    CControlModel& m_model;
};
