// What the module objects and the page host need of the control, as an interface the control
// (CTarvosCtrl) implements beside its window class: the module objects are children of the
// control window and find this interface on it (a cross-cast of the parent CWnd), so they do
// not depend on the control class. Used on the control's user-interface thread.
#pragma once

class CModule;
class CSystemConfiguration;

class CTarvosControlInterface {
public:
    // The control's access level code when it is 0x01000000 (operator) to 0x05000000
    // (service), else 0 (observer or anything else).
    virtual int GetValidAccessLevel() const = 0;
    // Takes the module out of the module list, deletes it and repaints the control window
    // (a master whose watchdog expired calls this on itself, as the last thing it does).
    virtual void RemoveModule(CModule* module) = 0;
    // The control's module list (modules look up their partner, count the modules on the bus
    // and ask every module to configure its data rates); null where there is none.
    virtual CSystemConfiguration* GetModuleList() { return nullptr; }

protected:
    ~CTarvosControlInterface() = default;
};
