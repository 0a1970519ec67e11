// CControlKeyEvents: what the control's own soft keys do (the keys no module filled). A key's
// event switches between the control's menus: the module mode and the next module, the access
// menu with its levels and the password change, the user functions (CUserFunctions), the
// management menu with the functions' set-up and the diagnosis log, and the end keys of a module's
// settings and special pages. Each event answers the next menu; Process empties the keys first
// and lays that menu over them. What only the control can do it does through CControlKeyHost.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "vqapp/tarvos/UserFunctions.h"

class CControlModel;
class CModule;
class CWnd;

// What the control's keys need of the control.
class CControlKeyHost {
public:
    // The parent of the key's dialogs and message boxes.
    virtual CWnd& DialogParent() = 0;
    // The access level became `level` by the operator: the container learns it.
    virtual void AnnounceAccessLevel(int level) = 0;
    // The diagnosis log's window.
    virtual void ShowDiagnosis() = 0;
    // The module state telegram that ends the pre-balancing, to the module at `address`.
    virtual void SendPrebalancingEnd(int address) = 0;
    // A module page was left: the control takes the focus (unless `keepFocus`) and is drawn again.
    virtual void ModulePageLeft(bool keepFocus) = 0;

protected:
    ~CControlKeyHost() = default;
};

class CControlKeyEvents {
public:
    // The model outlives this object; the user functions are its own. New
    // captions and replaced user functions (the model's announcements) make the functions key
    // and the function menu again; the model's control-key event is processed.
    CControlKeyEvents(CControlKeyHost& host, CControlModel& model);
    CControlKeyEvents(const CControlKeyEvents&) = delete;
    CControlKeyEvents& operator=(const CControlKeyEvents&) = delete;

    // Acts only on the call whose softkeyState equals execState (the release): empties the keys,
    // acts on `event` and makes the next menu current.
    void Process(int execState, int event, int softkeyState);
    // Key 1 of the main menu: "FUNCTIONS" while the machine database holds user functions.
    void RefreshFunctionsKey();
    // The machine database's user functions were replaced: the functions key as above, and on
    // the keys shown while the main menu is current.
    void FunctionsChanged();

    CUserFunctions& Functions() { return m_functions; }
    const CUserFunctions& Functions() const { return m_functions; }

private:
    // Carries out `event`; the next menu, or a value outside 0..14 to keep the menu.
    int ActOn(int event);
    int ChooseAccessLevel(int event);
    // A lower level at once, the current or a higher one with its password.
    void RequestAccessLevel(int requested);
    // The current level's password changed.
    void ChangePassword();
    // Ends a module page: the page action, leaving, focus and repaint; the next menu.
    int EndModulePage(int event);
    void SendPrebalancingEnd(const CModule& module);

    CControlKeyHost& m_host;
    CControlModel& m_model;
    CUserFunctions m_functions;
};
