// The server side of the OPC client library: what a connection needs of an OPC Data Access
// server (add and remove an item by path, synchronous read and write, value and failure reports
// to the item), and the registry of servers by ProgID in which COPCConnection::Connect looks one
// up. The system's OPC DA client registers the servers it reaches; until it does, Connect finds
// none and fails. Tests register the stand-in NC.
// Threads: a server may report values from any thread; AddItem, RemoveItem, ReadSync and
// WriteSync are called on the thread of the item. Ownership: the registrant owns the server and
// unregisters it before it dies; a server never owns the sinks it reports to.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCValue.h"

#include "platform/core/Time.h"
#include "platform/core/Types.h"

// Receives one item's values; called from any thread, never after RemoveItem has returned.
class COPCItemSink {
public:
    virtual void OnServerValue(const COPCValue& value, const FILETIME& timeStamp, WORD quality) = 0;
    virtual void OnServerFailure() = 0;

protected:
    ~COPCItemSink() = default;
};

class NCBRIDGE_API COPCServerInterface {
public:
    virtual ~COPCServerInterface();
    // Adds the item; its server handle, 0 when the server rejects the path.
    virtual DWORD AddItem(const char* itemPath, OPCVarType requestedType, COPCItemSink* sink) = 0;
    // No report reaches the item's sink after this returns.
    virtual void RemoveItem(DWORD serverHandle) = 0;
    virtual bool ReadSync(DWORD serverHandle, COPCValue& value, FILETIME* timeStamp) = 0;
    virtual bool WriteSync(DWORD serverHandle, const COPCValue& value) = 0;
};

// The server reached under a ProgID (case-sensitive); a second registration replaces the first.
NCBRIDGE_API void RegisterOPCServer(const char* progId, COPCServerInterface* server);
NCBRIDGE_API void UnregisterOPCServer(const char* progId);
