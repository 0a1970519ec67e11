// Proxy::CProxyCoreInterface: what a proxy link asks of the proxy core that owns it: the three
// switches of the link string, whether a host may connect as a control center and which host
// its bus addresses count for, the hook for
// state reports (the service writes them to its event log) and the state dump a control center
// can request.
// Interface only; called on the service thread. The core outlives its links.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Proxy {

// Moments of the relay that a core may log in its own words besides the relay's own lines (the
// configurator's in-process proxy does; the service does not).
enum class ERelayEvent {
    ControlCenterAccepted,   // a control center's connection was accepted
    ForeignSender,           // a frame from an address its connection had not sent from before
    ControlCenterRemoved,    // a control-center connection was closed and removed
    ShortFrame,              // a frame too short for its addresses and CRC was dropped
    ModuleConnecting,        // subject: the module target
    ModuleConnectedAtOnce,   // a module connect succeeded without waiting
    ModuleConnectFailed,     // subject: the module's address text; number: the error code
    ModuleConnectionClosed,  // subject: the module connection's name
};

class CProxyCoreInterface {
public:
    virtual BOOL IsAlwaysConnectToModules() const = 0;
    virtual BOOL IsDataToAllControlCenters() const = 0;
    virtual BOOL IsReflectDataToOtherModules() const = 0;
    // Whether a control center connecting from `host` (dotted IPv4 text) is taken; a refused
    // host is logged once (CControlCenterGate).
    virtual bool AdmitControlCenter(const CString& host) = 0;
    // The host whose share of a link's bus addresses a control center from `host` uses: one
    // for all addresses of this machine (CControlCenterGate::ClaimHost).
    virtual CString ClaimHost(const CString& host) = 0;
    // A state report of a link that is not a replay (severity and type of CLogMessageTypes).
    virtual void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) = 0;
    virtual void LogCurrentState() = 0;
    // A relay moment of the link or connection `id` (see ERelayEvent); nothing by default.
    virtual void OnRelayEvent(ERelayEvent, const CString& /*id*/, const CString& /*subject*/, int /*number*/) {}

protected:
    ~CProxyCoreInterface() = default;
};

}  // namespace Proxy
