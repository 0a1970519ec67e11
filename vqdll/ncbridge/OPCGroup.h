// COPCGroup: one OPC group of the connection: every item that wants the same update rate in the
// same mode shares it. It adds the group to the server, keeps the item collections (one per item
// path) with their server handles and brings new values to them: through the server's data-change
// callbacks (OPCAsync), a poll timer with synchronous reads (TimerSyncRead) or a poll timer with
// asynchronous reads (TimerAsyncRead). It also does the synchronous single-item reads and writes
// behind the items' getters and setters.
// COPCDataCallbackSink: the object that receives the server's IOPCDataCallback calls for a group.
//
// Threads: connects, polls, reads and writes run on the connection's thread, where the server's
// callbacks arrive too. The collection list and the handle array change only under the
// connection lock. Ownership: a group holds a reference on the connection and lives while item
// collections hold references on it; its constructor and destructor are private (groups come
// from COPCConnection::CreateGroup). The group holds one reference on its sink while on the
// server; the sink does not own its group.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"
#include "vqdll/ncbridge/OPCAsyncInterface.h"

#include "platform/com/OleVariant.h"
#include "platform/com/Unknown.h"
#include "platform/opc/OpcInterfaces.h"
#include "vqlib/vqbas/BaseTimer.h"

#include "platform/core/CString.h"

#include <list>
#include <unordered_map>
#include <vector>

class COPCConnection;
class COPCGroup;
class COPCItem;
class COPCItemCollection;

class NCBRIDGE_API COPCDataCallbackSink final : public platform::com::UnknownObject<OPC_IF::IOPCDataCallback> {
public:
    // A new sink with one reference for the caller.
    static COPCDataCallbackSink* CreateInstance();

    // Advises this sink at the object's connection point. E_INVALIDARG without an object, -1
    // when already advised; else the result of the last step tried.
    HRESULT Connect(IUnknown* object);
    // Unadvises and lets the object go; 0 when there was nothing to do.
    HRESULT Disconnect();
    void SetGroup(COPCGroup* group) { m_pGroup = group; }

    HRESULT OnDataChange(DWORD transaction, OPC_IF::OPCHANDLE group, HRESULT masterQuality, HRESULT masterError,
                         DWORD count, OPC_IF::OPCHANDLE* clientItems, VARIANT* values, WORD* qualities,
                         FILETIME* timeStamps, HRESULT* errors) override;
    HRESULT OnReadComplete(DWORD transaction, OPC_IF::OPCHANDLE group, HRESULT masterQuality, HRESULT masterError,
                           DWORD count, OPC_IF::OPCHANDLE* clientItems, VARIANT* values, WORD* qualities,
                           FILETIME* timeStamps, HRESULT* errors) override;
    HRESULT OnWriteComplete(DWORD transaction, OPC_IF::OPCHANDLE group, HRESULT masterError, DWORD count,
                            OPC_IF::OPCHANDLE* clientItems, HRESULT* errors) override;
    HRESULT OnCancelComplete(DWORD transaction, OPC_IF::OPCHANDLE group) override;

protected:
    void* FindInterface(REFIID iid) override;

private:
    COPCDataCallbackSink();
    ~COPCDataCallbackSink() override;
    void Deliver(HRESULT masterQuality, HRESULT masterError, DWORD count, const OPC_IF::OPCHANDLE* clientItems,
                 const VARIANT* values, const WORD* qualities, const FILETIME* timeStamps, const HRESULT* errors);

    IUnknown* m_pObject = nullptr;  // one reference while advised
    DWORD m_Cookie = 0;             // 0: not advised
    COPCGroup* m_pGroup = nullptr;  // not owned
};

class NCBRIDGE_API COPCGroup : public COPCAsyncInterface, public Base::CTimer {
public:
    enum eMode { OPCAsync = 0, TimerSyncRead = 1, TimerAsyncRead = 2 };

    const CString& GetGroupName() const { return m_GroupName; }
    COPCConnection* GetOPCConnection() const { return m_pConnection; }
    eMode GetMode() const { return m_Mode; }
    DWORD GetRequestedUpdateRate() const { return m_RequestedUpdateRate; }
    // The server's revised rate in OPCAsync, the requested one in the timer modes.
    DWORD GetCurrentUpdateRate() const;
    static const char* ModeToString(int mode);

    // Used by the connection: adds the group to the server (posted in own-thread mode).
    int Connect(OPC_IF::IOPCServer* server);
    int Disconnect(OPC_IF::IOPCServer* server);
    // Used by the connection when the server's link broke: lets the group's server objects go
    // without asking the server and gives every item its last value as stale (connection's
    // thread, under the connection lock). The next Connect adds it again.
    void OnServerLost();

    // Used by the items: joins the item to the collection of its path (created on first use).
    int AddItem(COPCItem* item, const char* itemPath, VARTYPE type);
    int RemoveItem(COPCItem* item, const char* itemPath);
    // The value of one server item read from the device, in the group's value buffer (valid
    // until the next synchronous read of this group); null on failure.
    const COleVariant* GetSyncItem(OPC_IF::OPCHANDLE hItemCollection, FILETIME* timeStamp = nullptr);
    // Writes one server item; 1 written, 0 refused or failed.
    int SetSyncItem(OPC_IF::OPCHANDLE hItemCollection, const VARIANT& value);

    // Used by the callbacks.
    COPCItemCollection* FindItem(OPC_IF::OPCHANDLE clientHandle);
    COPCItemCollection* FindItemName(const char* itemPath, int* position = nullptr);
    void PutReceivedData(OPC_IF::OPCHANDLE clientHandle, const VARIANT& value, const FILETIME& timeStamp, WORD quality);
    void ClearReadInProgress() { m_ReadInProgress = 0; }
    int IsReadInProgress() const { return m_ReadInProgress; }
    int IsPollTimerRunning() { return IsActive() ? 1 : 0; }

    void OnTimer() override;
    void OnAsyncMessage(CAsyncConnectMessage* message) override;

protected:
    // A group that never received an item stays (until the process ends), also when a posted
    // message's reference was its only one.
    BOOL OnDestroyPending() override;

private:
    friend class COPCConnection;
    COPCGroup(COPCConnection* connection, eMode mode, DWORD requestedUpdateRate);
    ~COPCGroup() override;

    int InternalConnect(OPC_IF::IOPCServer* server);
    int InternalDisconnect(OPC_IF::IOPCServer* server);
    void ReleaseInterfaces();
    void CreateItemHandleArray();
    void StartPollTimerIfNecessary();
    void StopPollTimer();
    void UpdateAllItemsSynchrounous();
    void UpdateAllItemsAsynchrounous();
    // 1 when values go to the collection's window thread (own thread or OPCAsync).
    int PostFlag() const;

    static DWORD ms_nID;

    OPC_IF::OPCHANDLE m_hServerGroup = 0;
    COPCConnection* m_pConnection;
    eMode m_Mode;
    DWORD m_RequestedUpdateRate;
    DWORD m_RevisedUpdateRate = 0;
    int m_ReadInProgress = 0;
    int m_ReceivedItem = 0;  // 1 once an item joined
    CString m_GroupName;
    DWORD m_hClientGroup;
    COPCDataCallbackSink* m_pDataCallbackSink = nullptr;  // one reference while on the server
    OPC_IF::IOPCItemMgt* m_pIOPCItemMgt = nullptr;
    OPC_IF::IOPCSyncIO* m_pIOPCSyncIO = nullptr;
    OPC_IF::IOPCAsyncIO2* m_pIOPCAsyncIO2 = nullptr;
    COleVariant m_Value;                                  // the last synchronous single-item read
    std::list<COPCItemCollection*> m_ItemCollectionList;  // one reference each is the collection's own
    // The collections by their client handle (unique), so that a change of many items finds each
    // in constant time.
    std::unordered_map<OPC_IF::OPCHANDLE, COPCItemCollection*> m_CollectionsByID;
    std::vector<OPC_IF::OPCHANDLE> m_ItemHandles;  // the collections' server handles, list order
};
