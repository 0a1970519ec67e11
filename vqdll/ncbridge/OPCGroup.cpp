/*
 * Adds one OPC group to a server, gives it its items, and carries values between the server and
 * the item collections. Values come in by two paths: the server calls the callback sink, which
 * hands each good item to the group, or the poll timer starts a device read whose result arrives
 * at once or through the same sink. Both paths find the collection by its client handle, while
 * reads and writes towards the server use the separate array of server handles. That array has to
 * be rebuilt after a change to the collections or the connection. Connecting must run before the
 * items can get server handles, and polling starts last. Methods holding the connection lock call
 * others that take it again, so the lock must be re-entrant.
 */
#include "vqdll/ncbridge/OPCGroup.h"

#include "vqdll/ncbridge/NcbridgeLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCItem.h"

#include "platform/com/Bstr.h"
#include "platform/com/TaskMemory.h"
#include "platform/core/Unicode.h"

#include <algorithm>
#include <atomic>

namespace {

constexpr LONG kTimeBias = 1;
constexpr DWORD kLocale = 0x400;

// Frees the arrays a synchronous read returned, clearing the values first.
void FreeItemStates(OPC_IF::OPCITEMSTATE* states, DWORD count, HRESULT* errors)
{
    // A failed read can leave either array null, and both cases are accepted. VariantClear must
    // run before the block is freed, because strings or arrays held by the values are separate
    // allocations.
    if (states != nullptr) {
        for (DWORD i = 0; i < count; ++i)
            VariantClear(&states[i].vDataValue);
        CoTaskMemFree(states);
    }
    CoTaskMemFree(errors);
}

// Shared by the groups of the process, hence atomic. It is incremented before use, so the first
// asynchronous read gets transaction 1.
std::atomic<DWORD> g_TransactionID{0};

}  // namespace

// ---- COPCDataCallbackSink ---------------------------------------------------------------------

COPCDataCallbackSink* COPCDataCallbackSink::CreateInstance()
{
    return new COPCDataCallbackSink();
}

COPCDataCallbackSink::COPCDataCallbackSink()
{
    OPC_LOG(OPC_LEVEL_INTERNAL, ": Init callback sink.");
}

COPCDataCallbackSink::~COPCDataCallbackSink()
{
    Disconnect();
}

void* COPCDataCallbackSink::FindInterface(REFIID iid)
{
    return IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback) ? static_cast<OPC_IF::IOPCDataCallback*>(this) : nullptr;
}

HRESULT COPCDataCallbackSink::Connect(IUnknown* object)
{
    OPC_LOG(OPC_LEVEL_INTERNAL, "COPCDataCallbackSink::Connect(%p) called", static_cast<void*>(object));
    if (object == nullptr)
        return E_INVALIDARG;
    // A second Advise would overwrite the cookie, and the first connection could then no longer be
    // undone. The -1 is a failing HRESULT, so FAILED() catches it.
    if (m_Cookie != 0)
        return -1;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr))
        return hr;
    CComPtr<IConnectionPoint> point;
    hr = container->FindConnectionPoint(OPC_IF::IID_IOPCDataCallback, &point);
    if (FAILED(hr))
        return hr;
    hr = point->Advise(static_cast<OPC_IF::IOPCDataCallback*>(this), &m_Cookie);
    if (FAILED(hr)) {
        // A nonzero cookie means "advised" to both Connect and Disconnect, so a failed Advise must
        // not leave one behind.
        m_Cookie = 0;
        return hr;
    }
    // The reference is taken after Advise has succeeded, so the earlier error returns have nothing
    // to give back. Disconnect needs this same object to find the connection point again.
    object->AddRef();
    m_pObject = object;
    return hr;
}

HRESULT COPCDataCallbackSink::Disconnect()
{
    OPC_LOG(OPC_LEVEL_INTERNAL, "COPCDataCallbackSink::Disconnect()");
    // Makes repeated calls harmless: ReleaseInterfaces disconnects explicitly, and the destructor
    // calls this once more.
    if (m_pObject == nullptr || m_Cookie == 0)
        return S_OK;
    CComPtr<IConnectionPointContainer> container;
    HRESULT hr = m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (SUCCEEDED(hr)) {
        CComPtr<IConnectionPoint> point;
        hr = container->FindConnectionPoint(OPC_IF::IID_IOPCDataCallback, &point);
        if (SUCCEEDED(hr))
            hr = point->Unadvise(m_Cookie);
    }
    // The object and the cookie are given up even when Unadvise failed, for example over a broken
    // link. The failure is reported through hr, and the sink can be connected again.
    m_pObject->Release();
    m_pObject = nullptr;
    m_Cookie = 0;
    return hr;
}

// Common path of the data-change and read-complete callbacks. The master results are only logged;
// the entry in errors decides for each item. With count 3 and errors {S_OK, E_FAIL, S_OK}, items 0
// and 2 reach the group and item 1 is skipped with a warning.
void COPCDataCallbackSink::Deliver(HRESULT masterQuality, HRESULT masterError, DWORD count,
                                   const OPC_IF::OPCHANDLE* clientItems, const VARIANT* values, const WORD* qualities,
                                   const FILETIME* timeStamps, const HRESULT* errors)
{
    if (FAILED(masterQuality) || FAILED(masterError))
        OPC_LOG(LOGLEVEL_WARNING, "hrMasterquality or hrMastererror failed");
    if (clientItems == nullptr || values == nullptr || qualities == nullptr || timeStamps == nullptr ||
        errors == nullptr) {
        OPC_LOG(LOGLEVEL_ERROR, "incomplete data");
        return;
    }
    // The sink has no group between Advise and SetGroup in InternalConnect, nor after
    // ReleaseInterfaces has detached it. Values arriving then are dropped.
    if (m_pGroup == nullptr || count == 0)
        return;
    for (DWORD i = 0; i < count; ++i) {
        if (FAILED(errors[i])) {
            OPC_LOG(LOGLEVEL_WARNING, "error while reading item data");
            continue;
        }
        m_pGroup->PutReceivedData(clientItems[i], values[i], timeStamps[i], qualities[i]);
    }
}

HRESULT COPCDataCallbackSink::OnDataChange(DWORD, OPC_IF::OPCHANDLE, HRESULT masterQuality, HRESULT masterError,
                                           DWORD count, OPC_IF::OPCHANDLE* clientItems, VARIANT* values,
                                           WORD* qualities, FILETIME* timeStamps, HRESULT* errors)
{
    Deliver(masterQuality, masterError, count, clientItems, values, qualities, timeStamps, errors);
    return S_OK;
}

HRESULT COPCDataCallbackSink::OnReadComplete(DWORD, OPC_IF::OPCHANDLE, HRESULT masterQuality, HRESULT masterError,
                                             DWORD count, OPC_IF::OPCHANDLE* clientItems, VARIANT* values,
                                             WORD* qualities, FILETIME* timeStamps, HRESULT* errors)
{
    if (m_pGroup == nullptr) {
        OPC_CHECK_FALSE("no group set");
        return S_OK;
    }
    // Cleared before the delivery and regardless of the results, so a read that completed with
    // errors or missing arrays does not block the next poll.
    m_pGroup->ClearReadInProgress();
    Deliver(masterQuality, masterError, count, clientItems, values, qualities, timeStamps, errors);
    return S_OK;
}

HRESULT COPCDataCallbackSink::OnWriteComplete(DWORD, OPC_IF::OPCHANDLE, HRESULT, DWORD, OPC_IF::OPCHANDLE*, HRESULT*)
{
    // Nothing waits for this: SetSyncItem writes synchronously and gets its result from the call
    // itself.
    return S_OK;
}

HRESULT COPCDataCallbackSink::OnCancelComplete(DWORD, OPC_IF::OPCHANDLE)
{
    return S_OK;
}

// ---- COPCGroup -------------------------------------------------------------------------------

DWORD COPCGroup::ms_nID = 0;

// The client handle comes from the counter that AddItem also uses for collection ids. The first
// group takes 0 and leaves the counter at 1. The handle also ends the group name, which keeps
// names distinct when two groups are created within the same tick.
COPCGroup::COPCGroup(COPCConnection* connection, eMode mode, DWORD requestedUpdateRate)
    : COPCAsyncInterface("COPCGroup"), m_pConnection(connection), m_Mode(mode),
      m_RequestedUpdateRate(requestedUpdateRate), m_hClientGroup(ms_nID++)
{
    // This reference keeps the connection alive for the group's whole life; the destructor gives
    // it back as its last step.
    m_pConnection->AddRef("COPCGroup()");
    m_GroupName.Format("Korvel_Cockpit_Group%d-%d", static_cast<int>(GetTickCount()), static_cast<int>(m_hClientGroup));
    m_pConnection->AddGroup(this);
}

COPCGroup::~COPCGroup()
{
    OPC_CHECK(m_ItemCollectionList.empty(), "Items must be deleted before Group!");
    // The timer stops before the interfaces go, so no poll can start on a half-dismantled group.
    // RemoveGroup still needs the connection, so the connection's reference is released last.
    StopPollTimer();
    m_pConnection->RemoveGroup(this);
    ReleaseInterfaces();
    m_pConnection->Release("COPCGroup()");
}

BOOL COPCGroup::OnDestroyPending()
{
    // The flag is never reset, so the answer stays TRUE after the first item has joined, even when
    // the items have left again.
    return m_ReceivedItem ? TRUE : FALSE;
}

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

// With 100 ms requested and 250 ms revised by the server, OPCAsync reports 250 and the timer modes
// report 100, because the group's own timer sets their pace. In OPCAsync the result is 0 until a
// connect has brought a revised rate.
DWORD COPCGroup::GetCurrentUpdateRate() const
{
    switch (m_Mode) {
    case OPCAsync:
        return m_RevisedUpdateRate;
    case TimerSyncRead:
    case TimerAsyncRead:
        return m_RequestedUpdateRate;
    }
    return 0;
}

int COPCGroup::PostFlag() const
{
    // The conditional operator binds last, so the whole "or" is its condition. TimerSyncRead
    // without an own thread gives 0; OPCAsync gives 1 with or without one.
    return m_pConnection->UseOwnThread() || m_Mode == OPCAsync ? 1 : 0;
}

int COPCGroup::Connect(OPC_IF::IOPCServer* server)
{
    if (!OPC_CHECK(server != nullptr, "invalid parameter !"))
        return 0;
    // In own-thread mode the result 1 means that the request was posted, not that the group is
    // connected; the outcome shows later in the group's state and the log. The extra server
    // reference belongs to the message and keeps the server alive until OnAsyncMessage has used
    // it.
    if (m_pConnection->UseOwnThread()) {
        server->AddRef();
        auto* message = new CAsyncConnectMessage{CAsyncConnectMessage::Connect, server, nullptr};
        OPC_LOG(OPC_LEVEL_INTERNAL, "Posting AsyncConnect message (%s)", m_GroupName.GetString());
        m_pConnection->PostAsyncMessage(this, message);
        return 1;
    }
    return InternalConnect(server);
}

int COPCGroup::Disconnect(OPC_IF::IOPCServer* server)
{
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "syncing COPCGroup::Disconnect");
    const OPC_IF::IOPCItemMgt* const itemMgt = m_pIOPCItemMgt;
    // The collections disconnect here, on the calling thread, while the item management interface
    // still exists; InternalDisconnect releases it. The loop runs over a copy of the list, so a
    // change to the list during these calls cannot invalidate the iterator.
    if (itemMgt != nullptr) {
        const std::list<COPCItemCollection*> collections = m_ItemCollectionList;
        for (COPCItemCollection* collection : collections)
            collection->Disconnect(m_pIOPCItemMgt);
    }
    CreateItemHandleArray();
    if (m_pConnection->UseOwnThread()) {
        // The server may be null here. The message is still posted, because the timer and the
        // interfaces must be let go even when there is no server to ask.
        if (server != nullptr)
            server->AddRef();
        auto* message = new CAsyncConnectMessage{CAsyncConnectMessage::Disconnect, server, nullptr};
        OPC_LOG(OPC_LEVEL_INTERNAL, "Posting AsyncConnect message (%s)", m_GroupName.GetString());
        m_pConnection->PostAsyncMessage(this, message);
        return 1;
    }
    return InternalDisconnect(server);
}

// Takes over the message: after the operation it releases the server reference taken when posting
// and deletes the message. The operation's result is not passed back to the poster.
void COPCGroup::OnAsyncMessage(CAsyncConnectMessage* message)
{
    if (message == nullptr) {
        OPC_CHECK_FALSE("invalid usage");
        return;
    }
    OPC_CHECK(message->m_pIOPCServer != nullptr, "must be available");
    if (message->m_Operation == CAsyncConnectMessage::Connect)
        InternalConnect(message->m_pIOPCServer);
    else
        InternalDisconnect(message->m_pIOPCServer);
    if (message->m_pIOPCServer != nullptr)
        message->m_pIOPCServer->Release();
    delete message;
}

// Works in stages: add the group, get item management, advise the sink, then get the synchronous
// and asynchronous interfaces. All of them are required in each mode, so even TimerSyncRead fails
// without IOPCAsyncIO2. A failure at any stage releases what was obtained and returns 0.
int COPCGroup::InternalConnect(OPC_IF::IOPCServer* server)
{
    // The interfaces are read by the threads that add, remove and disconnect items, under the
    // connection's lock; so they are set under it too. Callbacks never take it on the link's
    // reader thread, so a call made while it is held still gets its answer.
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing COPCGroup::InternalConnect");
    m_RevisedUpdateRate = 0;
    bool connected = false;
    if (server == nullptr) {
        OPC_CHECK_FALSE("pIOPCServer == NULL");
    } else {
        OPC_LOG(OPC_LEVEL_INTERNAL, "connecting Group '%s'...", m_GroupName.GetString());
        const std::u16string name = platform::Utf8ToUtf16(m_GroupName.GetString());
        LONG timeBias = kTimeBias;
        FLOAT deadband = 0.0F;
        CComPtr<IUnknown> groupObject;
        // The group is added as active in OPCAsync only. In the timer modes it is inactive, so the
        // server does not send changes by itself and the group's reads fetch the values. The
        // server handle and the revised rate are filled in by this call.
        const HRESULT hr =
            server->AddGroup(reinterpret_cast<LPCWSTR>(name.c_str()), m_Mode == OPCAsync ? TRUE : FALSE,
                             m_RequestedUpdateRate, m_hClientGroup, &timeBias, &deadband, kLocale, &m_hServerGroup,
                             &m_RevisedUpdateRate, OPC_IF::IID_IOPCItemMgt, &groupObject);
        if (FAILED(hr) || !groupObject) {
            OPC_LOG(LOGLEVEL_ERROR, "AddGroup(...) returns %d", static_cast<int>(hr));
        } else {
            // The result needs no check of its own: without the interface, the sink's Connect gets
            // a null object and returns E_INVALIDARG, which leads to the common failure path.
            groupObject->QueryInterface(OPC_IF::IID_IOPCItemMgt, reinterpret_cast<void**>(&m_pIOPCItemMgt));
            if (m_Mode == OPCAsync && m_RevisedUpdateRate != m_RequestedUpdateRate)
                OPC_LOG(LOGLEVEL_WARNING, " %d ms update rate requested but %d revised",
                        static_cast<int>(m_RequestedUpdateRate), static_cast<int>(m_RevisedUpdateRate));
            OPC_LOG(OPC_LEVEL_INTERNAL, "connecting data callback sink...");
            // The sink starts with one reference, which this member holds until ReleaseInterfaces.
            m_pDataCallbackSink = COPCDataCallbackSink::CreateInstance();
            OPC_LOG(OPC_LEVEL_INTERNAL, "m_pDataCallbackSink = %p", static_cast<void*>(m_pDataCallbackSink));
            const HRESULT advised = m_pDataCallbackSink->Connect(m_pIOPCItemMgt);
            if (FAILED(advised)) {
                OPC_LOG(LOGLEVEL_ERROR, "COPCDataCallbackSink::Connect() returns %d", static_cast<int>(advised));
            } else {
                OPC_LOG(OPC_LEVEL_INTERNAL, "COPCDataCallbackSink connected.");
                m_pDataCallbackSink->SetGroup(this);
                if (FAILED(m_pIOPCItemMgt->QueryInterface(OPC_IF::IID_IOPCSyncIO,
                                                          reinterpret_cast<void**>(&m_pIOPCSyncIO)))) {
                    m_pIOPCSyncIO = nullptr;
                    OPC_LOG(LOGLEVEL_ERROR, "IOPCSyncIO: QueryInterface(OPC_IF::IID_IOPCSyncIO) failed!");
                } else {
                    OPC_LOG(OPC_LEVEL_INTERNAL, "IOPCSyncIO interface available.");
                    if (FAILED(m_pIOPCItemMgt->QueryInterface(OPC_IF::IID_IOPCAsyncIO2,
                                                              reinterpret_cast<void**>(&m_pIOPCAsyncIO2)))) {
                        m_pIOPCAsyncIO2 = nullptr;
                        OPC_LOG(LOGLEVEL_ERROR, "IOPAsyncIO: QueryInterface(OPC_IF::IID_IOPAsyncIO) failed!");
                    } else {
                        OPC_LOG(OPC_LEVEL_INTERNAL, "IOPCAsyncIO interface available.");
                        OPC_LOG(OPC_LEVEL_INTERNAL, "Group successfully connected.");
                        connected = true;
                    }
                }
            }
        }
    }
    if (!connected) {
        ReleaseInterfaces();
        LOG_EVENT(g_pLogOPCClient, LOGLEVEL_ERROR, "OPC: AddGroup failed");
        return 0;
    }
    // Items may have joined before the server was there; they get connected now. The order
    // matters: the handle array reads the server handles of the collections, and the first poll
    // needs that array.
    const std::list<COPCItemCollection*> collections = m_ItemCollectionList;
    for (COPCItemCollection* collection : collections)
        collection->Connect(m_pIOPCItemMgt);
    CreateItemHandleArray();
    StartPollTimerIfNecessary();
    return 1;
}

// Returns 1 when a removal was requested, even if the server reported an error, and 0 when there
// was no server or no group handle. The handle is cleared either way, so a second call does not
// remove the group twice.
int COPCGroup::InternalDisconnect(OPC_IF::IOPCServer* server)
{
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing COPCGroup::InternalDisconnect");
    StopPollTimer();
    // The group's own references go first, because RemoveGroup is called without force and the
    // server may otherwise still find the group in use.
    ReleaseInterfaces();
    int result = 0;
    if (server != nullptr && m_hServerGroup != 0) {
        OPC_LOG(OPC_LEVEL_INTERNAL, "calling IOPCServer::RemoveGroup(%d, FALSE)...", static_cast<int>(m_hServerGroup));
        if (FAILED(server->RemoveGroup(m_hServerGroup, FALSE)))
            OPC_LOG(LOGLEVEL_ERROR, "RemoveGroup failed");
        m_hServerGroup = 0;
        result = 1;
    }
    CreateItemHandleArray();
    return result;
}

void COPCGroup::OnServerLost()
{
    StopPollTimer();
    ReleaseInterfaces();  // what they still ask the broken link fails at once
    // With the handle at 0, a later InternalDisconnect skips RemoveGroup for a group that was lost
    // with the link.
    m_hServerGroup = 0;
    const int post = PostFlag();
    const std::list<COPCItemCollection*> collections = m_ItemCollectionList;
    for (COPCItemCollection* collection : collections)
        collection->OnServerLost(post);
    CreateItemHandleArray();
}

// Can be called in any state, also after a partly failed connect, since each pointer is tested and
// then set to null.
void COPCGroup::ReleaseInterfaces()
{
    if (m_pDataCallbackSink != nullptr) {
        OPC_LOG(OPC_LEVEL_INTERNAL, "calling COPCDataCallbackSink::Disconnect()...");
        m_pDataCallbackSink->Disconnect();
        // The server may still hold a reference on the sink, which can then outlive this call. Its
        // unowned group pointer must be cleared so that a late callback does not reach the group.
        m_pDataCallbackSink->SetGroup(nullptr);
        m_pDataCallbackSink->Release();
        m_pDataCallbackSink = nullptr;
    }
    if (m_pIOPCSyncIO != nullptr) {
        m_pIOPCSyncIO->Release();
        m_pIOPCSyncIO = nullptr;
    }
    if (m_pIOPCAsyncIO2 != nullptr) {
        m_pIOPCAsyncIO2->Release();
        m_pIOPCAsyncIO2 = nullptr;
    }
    if (m_pIOPCItemMgt != nullptr) {
        m_pIOPCItemMgt->Release();
        m_pIOPCItemMgt = nullptr;
    }
}

int COPCGroup::AddItem(COPCItem* item, const char* itemPath, VARTYPE type)
{
    const char* const path = itemPath != nullptr ? itemPath : "";
    m_ReceivedItem = 1;
    // Items with the same path share one collection and so one server item. If two items ask for
    // the same path, the first creates the collection and the second just joins it, leaving the
    // handle array and the timer as they are.
    if (COPCItemCollection* existing = FindItemName(path); existing != nullptr) {
        existing->AddItem(item, type);
        return 1;
    }
    auto* collection = new COPCItemCollection(this);
    collection->AddItem(item, type);
    collection->SetItemName(path);
    // Incremented before use, so no two collections get the same id until the counter wraps. The
    // id serves as the client handle under which received values are looked up. It may equal a
    // group's client handle, but the two are never compared.
    collection->SetItemID(++ms_nID);

    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing COPCGroup::AddItem");
    // The list sets the order of the handle array and the map serves the lookup by client handle,
    // so both must change together under the lock. The collection has its item, name and id before
    // it becomes visible here.
    m_ItemCollectionList.push_back(collection);
    m_CollectionsByID[collection->GetItemID()] = collection;
    // A result of 0 does not undo the joining: without a connection the collection stays in the
    // list, and InternalConnect connects it later.
    int result = 0;
    if (m_pConnection->IsConnected() && m_pIOPCItemMgt != nullptr)
        result = collection->Connect(m_pIOPCItemMgt);
    CreateItemHandleArray();
    StartPollTimerIfNecessary();
    return result;
}

int COPCGroup::RemoveItem(COPCItem* item, const char* itemPath)
{
    int position = 0;
    COPCItemCollection* const collection = FindItemName(itemPath != nullptr ? itemPath : "", &position);
    if (collection == nullptr) {
        OPC_LOG(LOGLEVEL_ERROR, "Item: %s not found", itemPath != nullptr ? itemPath : "");
        return 0;
    }
    const int result = collection->RemoveItem(item);
    // Other items still use this path, so the server item and the handle array stay unchanged.
    if (collection->GetCount() > 0)
        return result;
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing COPCGroup::RemoveItem");
    // The last user is gone. The server item is dropped first, then the collection leaves both
    // containers, and finally the handle array is rebuilt without it.
    if (m_pConnection->IsConnected() && m_pIOPCItemMgt != nullptr)
        collection->Disconnect(m_pIOPCItemMgt);
    m_ItemCollectionList.remove(collection);
    m_CollectionsByID.erase(collection->GetItemID());
    // The poll methods treat an empty group as an error, so the timer must not outlive the last
    // collection.
    if (m_ItemCollectionList.empty())
        StopPollTimer();
    CreateItemHandleArray();
    return result;
}

COPCItemCollection* COPCGroup::FindItem(OPC_IF::OPCHANDLE clientHandle)
{
    // Items come and go on their owner's thread while values arrive on the connection's.
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing COPCGroup::FindItem");
    // A callback may name an item that was removed in the meantime; the null result makes the
    // callers drop its value.
    const auto found = m_CollectionsByID.find(clientHandle);
    return found != m_CollectionsByID.end() ? found->second : nullptr;
}

// Searches the list in order for an exact match of the path. The position counts from 0 and is
// left untouched when nothing matches.
COPCItemCollection* COPCGroup::FindItemName(const char* itemPath, int* position)
{
    int index = 0;
    for (COPCItemCollection* collection : m_ItemCollectionList) {
        if (collection->GetItemName() == itemPath) {
            if (position != nullptr)
                *position = index;
            return collection;
        }
        ++index;
    }
    return nullptr;
}

void COPCGroup::PutReceivedData(OPC_IF::OPCHANDLE clientHandle, const VARIANT& value, const FILETIME& timeStamp,
                                WORD quality)
{
    if (COPCItemCollection* const collection = FindItem(clientHandle); collection != nullptr)
        collection->PutReceivedData(value, timeStamp, quality, PostFlag());
}

void COPCGroup::CreateItemHandleArray()
{
    Base::CLock lock(static_cast<Base::CObject*>(m_pConnection), "Syncing CreateItemHandleArray");
    // Cleared before the checks, so without a connection the array is empty and the polls send no
    // old handles. Otherwise it holds one entry per collection, the size that the asynchronous
    // poll compares.
    m_ItemHandles.clear();
    if (!m_pConnection->IsConnected() || m_ItemCollectionList.empty())
        return;
    m_ItemHandles.reserve(m_ItemCollectionList.size());
    for (COPCItemCollection* collection : m_ItemCollectionList)
        m_ItemHandles.push_back(collection->GetItemHandle());
}

void COPCGroup::StartPollTimerIfNecessary()
{
    if (m_Mode != TimerSyncRead && m_Mode != TimerAsyncRead)
        return;
    // The active check lets AddItem and InternalConnect call this repeatedly without restarting a
    // running timer.
    if (!m_pConnection->IsConnected() || m_ItemCollectionList.empty() || IsActive())
        return;
    // A read left open by an earlier connection may never complete, and its flag would block each
    // new poll.
    m_ReadInProgress = 0;
    SetTimer(static_cast<int>(m_RequestedUpdateRate), -1, m_pConnection->GetSafeHwnd());
    Start();
    OPC_LOG(OPC_LEVEL_INTERNAL, "Poll timer started with %d ms", static_cast<int>(m_RequestedUpdateRate));
}

void COPCGroup::StopPollTimer()
{
    if (IsActive())
        Stop();
    m_ReadInProgress = 0;
}

// StartPollTimerIfNecessary never starts the timer in OPCAsync, so the default branch is
// unexpected.
void COPCGroup::OnTimer()
{
    switch (m_Mode) {
    case TimerSyncRead:
        UpdateAllItemsSynchrounous();
        break;
    case TimerAsyncRead:
        UpdateAllItemsAsynchrounous();
        break;
    default:
        OPC_CHECK_FALSE("invalid state");
        break;
    }
}

void COPCGroup::UpdateAllItemsSynchrounous()
{
    if (m_ItemCollectionList.empty()) {
        OPC_CHECK_FALSE("Timer active but no item in group");
        return;
    }
    // Without a server connection the tick passes quietly; polling resumes once the interface and
    // the handles are there again.
    if (m_pIOPCSyncIO == nullptr || m_ItemHandles.empty())
        return;
    const DWORD count = static_cast<DWORD>(m_ItemHandles.size());
    OPC_IF::OPCITEMSTATE* states = nullptr;
    HRESULT* errors = nullptr;
    if (FAILED(m_pIOPCSyncIO->Read(OPC_IF::OPC_DS_DEVICE, count, m_ItemHandles.data(), &states, &errors))) {
        OPC_LOG(LOGLEVEL_ERROR, "m_pIOPCSyncIO->Read() failed");
        // The read may have filled one of the arrays before failing, so both go through the common
        // cleanup.
        FreeItemStates(states, count, errors);
        return;
    }
    if (states == nullptr || errors == nullptr) {
        OPC_CHECK_FALSE("Sync item not available!");
        FreeItemStates(states, count, errors);
        return;
    }
    const int post = PostFlag();
    for (DWORD i = 0; i < count; ++i) {
        if (FAILED(errors[i])) {
            OPC_LOG(LOGLEVEL_ERROR, "ReadItem(%d) failed", static_cast<int>(i));
            continue;
        }
        // The result is matched by the client handle the server returned, not by its position in
        // the array. The value belongs to states and stays valid only until FreeItemStates below.
        if (COPCItemCollection* const collection = FindItem(states[i].hClient); collection != nullptr)
            collection->PutReceivedData(states[i].vDataValue, states[i].ftTimeStamp, states[i].wQuality, post);
    }
    FreeItemStates(states, count, errors);
}

void COPCGroup::UpdateAllItemsAsynchrounous()
{
    // One read at a time. With a 100 ms rate and a read that takes 250 ms from tick 0, the ticks
    // at 100 and 200 are lost; the completion clears the flag and the tick at 300 reads again.
    if (m_ReadInProgress) {
        OPC_LOG(LOGLEVEL_WARNING, "Sample lost (read is already in progress)");
        return;
    }
    if (m_ItemCollectionList.empty()) {
        OPC_CHECK_FALSE("Timer active but no item in group");
        return;
    }
    // A different size means the array does not cover the current collections, for instance
    // because it was emptied while disconnected.
    if (m_ItemHandles.size() != m_ItemCollectionList.size() || m_pIOPCAsyncIO2 == nullptr)
        return;
    const DWORD transaction = ++g_TransactionID;
    DWORD cancelId = 0;
    HRESULT* errors = nullptr;
    if (FAILED(m_pIOPCAsyncIO2->Read(static_cast<DWORD>(m_ItemHandles.size()), m_ItemHandles.data(), transaction,
                                     &cancelId, &errors))) {
        OPC_LOG(LOGLEVEL_ERROR, "m_pIOPCSyncIO->Read failed try update itemList");
        CoTaskMemFree(errors);
        // Gathers the server handles afresh in case they caused the failure. The flag is still 0
        // here, so the next tick tries again.
        CreateItemHandleArray();
        return;
    }
    m_ReadInProgress = 1;
    CoTaskMemFree(errors);
}

// Expects a server handle, unlike FindItem, which takes a client handle. Reading works only when
// the connection has no thread of its own. A failed read leaves the value buffer and the caller's
// time stamp unchanged.
const COleVariant* COPCGroup::GetSyncItem(OPC_IF::OPCHANDLE hItemCollection, FILETIME* timeStamp)
{
    if (hItemCollection == 0) {
        OPC_LOG(LOGLEVEL_ERROR, "hItemCollection must be valid");
        return nullptr;
    }
    if (m_pConnection->UseOwnThread()) {
        OPC_CHECK_FALSE("not implemented (PostMessage and wait)");
        return nullptr;
    }
    if (m_pIOPCSyncIO == nullptr)
        return nullptr;
    OPC_IF::OPCITEMSTATE* states = nullptr;
    HRESULT* errors = nullptr;
    if (FAILED(m_pIOPCSyncIO->Read(OPC_IF::OPC_DS_DEVICE, 1, &hItemCollection, &states, &errors))) {
        FreeItemStates(states, 1, errors);
        return nullptr;
    }
    if (states == nullptr || errors == nullptr) {
        OPC_CHECK_FALSE("Sync item not available!");
        FreeItemStates(states, 1, errors);
        return nullptr;
    }
    // A read the server refused for this item has no value to give.
    const bool itemFailed = FAILED(errors[0]);
    if (!itemFailed) {
        // The value must be in the group's buffer before FreeItemStates clears the server's copy,
        // because the caller gets a pointer to the buffer.
        m_Value = states[0].vDataValue;
        if (timeStamp != nullptr)
            *timeStamp = states[0].ftTimeStamp;
    }
    FreeItemStates(states, 1, errors);
    return itemFailed ? nullptr : &m_Value;
}

int COPCGroup::SetSyncItem(OPC_IF::OPCHANDLE hItemCollection, const VARIANT& value)
{
    if (hItemCollection == 0) {
        OPC_LOG(LOGLEVEL_ERROR, "hItemCollection must be valid");
        return 0;
    }
    if (m_pConnection->UseOwnThread()) {
        OPC_CHECK_FALSE("not implemented (PostMessage and wait)");
        return 0;
    }
    if (m_pIOPCSyncIO == nullptr)
        return 0;
    // A plain structure copy: a string or array inside is still the caller's, so it must not be
    // cleared here.
    VARIANT written = value;  // the call does not keep or change the value
    HRESULT* errors = nullptr;
    HRESULT hr = m_pIOPCSyncIO->Write(1, &hItemCollection, &written, &errors);
    // A write the server refused for this item is a failed write.
    if (SUCCEEDED(hr) && errors != nullptr && FAILED(errors[0]))
        hr = errors[0];
    // Covers both kinds of failure. If the call returns S_OK but errors[0] is E_FAIL, hr has
    // become E_FAIL, and the result is 0 after the array is freed.
    if (FAILED(hr)) {
        OPC_LOG(LOGLEVEL_ERROR, "Write failed (0x%X)!", static_cast<unsigned>(hr));
        CoTaskMemFree(errors);
        return 0;
    }
    // Without the array there is no result for the item, so the write is not reported as done.
    if (errors == nullptr) {
        OPC_CHECK_FALSE("Sync item not available!");
        return 0;
    }
    CoTaskMemFree(errors);
    return 1;
}
