// CBusSession: the control's time on the bus between EnableActiveX(1) and EnableActiveX(0). It
// makes the Q5 module at 242 when the group's HMI interface is switched on, takes the
// connection reports of the device communication library (the container hears the state, every
// module is asked for its identification again), sends the keep-alive telegram every second,
// warns once per enabling of a device at the PC's own bus address, and runs the switch-off
// sequence (a plane balancer in pre-balancing is told to leave it, the channels and the NC
// coupling are closed). It owns the NC coupling, which lives as long as the session's sequence
// drives it. Owned by the bus switch; the control's user-interface thread.
#pragma once

#include "platform/core/Types.h"
#include "vqapp/tarvos/NcCoupling.h"

class CControlModel;
class CWnd;

// What the session needs of the control.
class CBusSessionHost {
public:
    // The control's window: the parent of the Q5 module and of the diagnosis window, the owner of
    // the warning and of the keep-alive timer; its handle is null before it exists.
    virtual CWnd& ControlWindow() = 0;
    // ActiveXState to the container: 1 connected, 0 not.
    virtual void ActiveXState(SHORT state) = 0;

protected:
    ~CBusSessionHost() = default;
};

class CBusSession {
public:
    // Connection reports (wParam of WM_DEVICE_CONNECTION).
    static constexpr WPARAM kReportConnected = 0;
    static constexpr WPARAM kReportTerminated = 1;
    static constexpr WPARAM kReportRefused = 2;

    // The model outlives this object; the NC coupling is made on `ncHost`.
    CBusSession(CBusSessionHost& host, CNcCouplingHost& ncHost, CControlModel& model)
        : m_host(host), m_model(model), m_nc(ncHost, model)
    {
    }

    CNcCoupling& Nc() { return m_nc; }
    const CNcCoupling& Nc() const { return m_nc; }

    // A new enabling: the address conflict may be shown again.
    void Begin() { m_bAddressConflictShown = 0; }
    // The Q5 module at 242, made when the group's HMI interface is switched on ("EnableVOXA" of
    // the configuration store), the control has its window and no module has that address.
    void CreateQ5ModuleWhenEnabled();
    // The switch-off sequence of EnableActiveX(0).
    void SwitchOff();

    // WM_DEVICE_CONNECTION: 0 connected, 1 terminated, 2 refused or lost; answers 1.
    LRESULT OnConnect(WPARAM report);
    // WM_TIMER: the keep-alive telegram (timer 1; the gauging keys' timer is theirs). The
    // default handling follows.
    void OnTimer(UINT_PTR id);
    // WM_ADDRESSCONFLICT: warns once (until the next enabling) when a module object has the PC's
    // own bus address; answers 1.
    LRESULT OnAddressConflict();

private:
    CBusSessionHost& m_host;
    CControlModel& m_model;
    CNcCoupling m_nc;  // the NC link, attached at the enabling, detached at the switch-off
    int m_bAddressConflictShown = 0;
};
