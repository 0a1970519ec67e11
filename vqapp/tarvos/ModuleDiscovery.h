// CModuleDiscovery: how the control learns which devices are on the bus. Their state telegrams
// (4, 5) name the addresses: an unknown address below 100 is asked for its identification (paced
// by CModuleDetector), a master address gets a master object, and a module is announced to the
// container once its settings are known (and shows its /startpage page). The identification
// answers (17 sub 8) make one module object per address through the module factory. The proxy
// service's state reports go to the diagnosis log and the log. Each message gives its receive
// slot back. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"

namespace Proxy {
class CProxyStateIndication;
}

class CControlModel;
class CWnd;

// What the discovery needs of the control.
class CModuleDiscoveryHost {
public:
    // The window the module objects are made in (the control's).
    virtual CWnd* ModuleParent() = 0;
    // A module object came or went: the tiles are drawn again (when there is a window).
    virtual void ModulesChanged() = 0;
    // NewModuleDetected to the container.
    virtual void NewModuleDetected(SHORT address, SHORT deviceType) = 0;

protected:
    ~CModuleDiscoveryHost() = default;
};

class CModuleDiscovery {
public:
    // The identification request (17 [8]) to one address.
    static void SendIdentificationRequest(int address);

    // The model outlives this object; a module made and a module announced are its
    // announcements.
    CModuleDiscovery(CModuleDiscoveryHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // WM_MODULESTATE: state telegrams and the proxy's state reports; answers 1.
    LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    // WM_MODULESET: identification answers; answers 1.
    LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);

private:
    void OnModuleStateTelegram(const BYTE* message, LPARAM length);
    void OnProxyStateIndication(const BYTE* message, LPARAM length);
    void OnIdentificationAnswer(const BYTE* message, LPARAM length);
    // Shows a decoded proxy state report in the diagnosis log and the log.
    static void ReportProxyState(const Proxy::CProxyStateIndication& indication);

    CModuleDiscoveryHost& m_host;
    CControlModel& m_model;
};
