#include "vqdll/ncbridge/OPCConnection.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/ncbridge/OPCServerInterface.h"

#include <map>
#include <mutex>

namespace {

struct ServerRegistry {
    std::mutex mutex;
    std::map<std::string, COPCServerInterface*> servers;
};

ServerRegistry& Registry()
{
    static ServerRegistry registry;
    return registry;
}

COPCServerInterface* FindServer(const std::string& progId)
{
    ServerRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto it = registry.servers.find(progId);
    return it == registry.servers.end() ? nullptr : it->second;
}

COPCConnection* g_pConnection = nullptr;  // the process's connection, user-interface thread

}  // namespace

COPCServerInterface::~COPCServerInterface() = default;

void RegisterOPCServer(const char* progId, COPCServerInterface* server)
{
    ServerRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.servers[progId != nullptr ? progId : ""] = server;
}

void UnregisterOPCServer(const char* progId)
{
    ServerRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.servers.erase(progId != nullptr ? progId : "");
}

// ---- COPCGroup ------------------------------------------------------------------------------

COPCGroup::COPCGroup(COPCConnection& connection, DWORD rate, eMode mode)
    : m_rConnection(connection), m_Rate(rate), m_Mode(mode)
{
}

COPCGroup::~COPCGroup() = default;

const char* COPCGroup::ModeToString(int mode)
{
    switch (mode) {
    case OPCAsync:
        return "OPCAsync";
    case TimerSyncRead:
        return "TimerSyncRead";
    case TimerAsyncRead:
        return "TimerAsyncRead";
    default:
        return "Unkonwn";
    }
}

DWORD COPCGroup::AddItem(const char* itemPath, OPCVarType type, COPCItemSink* sink)
{
    COPCServerInterface* const server = m_rConnection.GetServer();
    if (server == nullptr || itemPath == nullptr || *itemPath == '\0')
        return 0;
    const DWORD handle = server->AddItem(itemPath, type, sink);
    OPC_LOG(OPC_LEVEL_INTERNAL, "COPCGroup::AddItem(%s) [Group(%ums, %s)] returns handle %u", itemPath,
            static_cast<unsigned>(m_Rate), ModeToString(m_Mode), static_cast<unsigned>(handle));
    return handle;
}

void COPCGroup::RemoveItem(DWORD serverHandle)
{
    COPCServerInterface* const server = m_rConnection.GetServer();
    if (server != nullptr && serverHandle != 0)
        server->RemoveItem(serverHandle);
}

bool COPCGroup::ReadSync(DWORD serverHandle, COPCValue& value, FILETIME* timeStamp)
{
    COPCServerInterface* const server = m_rConnection.GetServer();
    return server != nullptr && serverHandle != 0 && server->ReadSync(serverHandle, value, timeStamp);
}

bool COPCGroup::WriteSync(DWORD serverHandle, const COPCValue& value)
{
    COPCServerInterface* const server = m_rConnection.GetServer();
    return server != nullptr && serverHandle != 0 && server->WriteSync(serverHandle, value);
}

// ---- COPCConnection -------------------------------------------------------------------------

COPCConnection::COPCConnection() = default;

COPCConnection::~COPCConnection()
{
    OPC_CHECK(m_pServer == nullptr, "You should call COPCConnection::Disconnect");
}

COPCConnection* COPCConnection::CreateInstance()
{
    if (g_pConnection == nullptr)
        g_pConnection = new COPCConnection();
    ++g_pConnection->m_RefCount;
    return g_pConnection;
}

void COPCConnection::Release()
{
    if (--m_RefCount > 0)
        return;
    Disconnect();
    if (g_pConnection == this)
        g_pConnection = nullptr;
    delete this;
}

int COPCConnection::Connect(const char* progId, int useOwnThread)
{
    const std::string name = progId != nullptr ? progId : "";
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect(rOPCServer: %s) called", name.c_str());
    if (m_pServer != nullptr) {
        if (name == m_ProgID && useOwnThread == 0) {
            OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect() already connected returns: %d", 1);
            return 1;
        }
        Disconnect();
    }
    if (useOwnThread != 0) {
        OPC_LOG(LOGLEVEL_ERROR, "COPCConnection::Connect(%s): a connection thread of its own is not available",
                name.c_str());
        return 0;
    }
    COPCServerInterface* const server = FindServer(name);
    if (server == nullptr) {
        OPC_LOG(LOGLEVEL_ERROR, "COPCConnection::Connect(%s): no OPC Data Access server of that name is reachable",
                name.c_str());
        return 0;
    }
    m_pServer = server;
    m_ProgID = name;
    OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Connect() returns: %d", 1);
    return 1;
}

int COPCConnection::Disconnect()
{
    if (m_pServer != nullptr)
        OPC_LOG(OPC_LEVEL_INTERFACE, "COPCConnection::Disconnect() called");
    m_pServer = nullptr;
    return 0;
}

COPCGroup& COPCConnection::CreateGroup(DWORD requestedRate, COPCGroup::eMode mode)
{
    for (const auto& group : m_Groups)
        if (group->GetRequestedUpdateRate() == requestedRate && group->GetMode() == mode)
            return *group;
    m_Groups.push_back(std::unique_ptr<COPCGroup>(new COPCGroup(*this, requestedRate, mode)));
    return *m_Groups.back();
}
