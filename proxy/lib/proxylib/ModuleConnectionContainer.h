// CModuleConnectionContainer: the module side of a proxy link: its module connections in
// configuration order, the frames between them and the link, and their pending reports.
// Abstract: the link implements where frames from modules go, where state reports go and its
// name.
//
// Thread: the service thread. Base of the link; owns its module connections.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "proxy/lib/proxylib/ModuleConnection.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"

#include <memory>
#include <vector>

class CModuleConnectionContainer {
public:
    // Module connections of one link beyond this many are refused: each holds a socket or a
    // COM port with its reader.
    static constexpr size_t kMaxModuleConnections = 32;

    explicit CModuleConnectionContainer(BOOL reflectDataToOtherModules)
        : m_bReflectDataToOtherModules(reflectDataToOtherModules)
    {
    }
    virtual ~CModuleConnectionContainer();
    CModuleConnectionContainer(const CModuleConnectionContainer&) = delete;
    CModuleConnectionContainer& operator=(const CModuleConnectionContainer&) = delete;

    // One module connection per comma-terminated piece of `moduleList` (at most
    // kMaxModuleConnections); always 1.
    BOOL Init(const CString& moduleList);
    void Done();
    BOOL IsInitialized() const { return m_IsInitialized; }

    // A frame from a control center towards the modules (destination 0: all of them).
    void Send(BYTE destination, const BYTE* frame, DWORD length);
    // The frames of a run from a control center towards the modules, as Send would send each.
    void SendRun(const CFrameRun& run);
    // A frame a module connection received and accepted.
    void CommandFromModule(CModuleConnection* connection, BYTE source, BYTE destination, BYTE* frame, DWORD length);
    // The frames of a run a module connection received and accepted (data lines off).
    void CommandRunFromModule(CModuleConnection* connection, const CFrameRun& run);
    // Whether any module connection lists the address (without ageing).
    BOOL HasModule(BYTE address);
    // Repeats the pending reports of all module connections.
    void CollectLogEventMessages();
    void LogCurrentState();

    size_t GetConnectionCount() const { return m_ModuleConnections.size(); }
    CModuleConnection* GetConnection(size_t index) const { return m_ModuleConnections[index].get(); }

    virtual void OnCommandFromModule(BYTE destination, BYTE* frame, DWORD length) = 0;
    // The frames of a run from a module; by default one by one.
    virtual void OnCommandRunFromModule(const CFrameRun& run);
    virtual void SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) = 0;
    virtual CString GetName() = 0;
    // A relay moment of a module connection, for the core (nothing by default).
    virtual void OnRelayEvent(Proxy::ERelayEvent, const CString& /*id*/, const CString& /*subject*/, int /*number*/) {}

protected:
    BOOL m_bReflectDataToOtherModules;

private:
    std::vector<std::unique_ptr<CModuleConnection>> m_ModuleConnections;
    BOOL m_IsInitialized = FALSE;
};
