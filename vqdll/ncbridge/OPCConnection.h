// COPCConnection: the process's one connection to an OPC server, named by its ProgID, with its
// groups; COPCGroup: the items of one update rate and mode, through which an item reads and
// writes its server value synchronously. The server is looked up among the registered ones
// (OPCServerInterface.h); without one, Connect fails and logs, and pages run without NC items.
// Threads: the user-interface thread of the program (connection in the caller's thread; the
// own-thread mode is refused). Ownership: CreateInstance takes a reference, Release gives it
// back; the last Release deletes the connection with its groups.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCValue.h"

#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <memory>
#include <string>
#include <vector>

class COPCConnection;
class COPCServerInterface;
class COPCItemSink;

class NCBRIDGE_API COPCGroup {
public:
    enum eMode { OPCAsync = 0, TimerSyncRead = 1, TimerAsyncRead = 2 };

    ~COPCGroup();
    COPCGroup(const COPCGroup&) = delete;
    COPCGroup& operator=(const COPCGroup&) = delete;

    DWORD GetRequestedUpdateRate() const { return m_Rate; }
    eMode GetMode() const { return m_Mode; }
    COPCConnection& GetConnection() const { return m_rConnection; }
    static const char* ModeToString(int mode);

    // The server handle of a new item of the path, 0 while disconnected or when the server
    // rejects it.
    DWORD AddItem(const char* itemPath, OPCVarType type, COPCItemSink* sink);
    void RemoveItem(DWORD serverHandle);
    bool ReadSync(DWORD serverHandle, COPCValue& value, FILETIME* timeStamp);
    bool WriteSync(DWORD serverHandle, const COPCValue& value);

private:
    friend class COPCConnection;
    COPCGroup(COPCConnection& connection, DWORD rate, eMode mode);

    COPCConnection& m_rConnection;
    DWORD m_Rate;  // requested update rate, ms
    eMode m_Mode;
};

class NCBRIDGE_API COPCConnection {
public:
    // The process's connection, created on first use; takes a reference for the caller.
    static COPCConnection* CreateInstance();
    // Gives the caller's reference back; the last one deletes the connection and its groups.
    void Release();

    // Connects to the registered server of the ProgID in the calling thread; 1 when connected.
    // useOwnThread must be 0. Connected again to the same ProgID: 1 at once.
    int Connect(const char* progId, int useOwnThread);
    int Disconnect();
    int IsConnected() const { return m_pServer != nullptr; }
    const std::string& GetProgID() const { return m_ProgID; }

    // The group of this rate and mode, created on first use; lives as long as the connection.
    COPCGroup& CreateGroup(DWORD requestedRate, COPCGroup::eMode mode);

    COPCServerInterface* GetServer() const { return m_pServer; }

private:
    COPCConnection();
    ~COPCConnection();

    int m_RefCount = 0;
    std::string m_ProgID;
    COPCServerInterface* m_pServer = nullptr;  // not owned; null while disconnected
    std::vector<std::unique_ptr<COPCGroup>> m_Groups;
};
