// Client proxies of the OPC interfaces: each call becomes one frame on the server's channel
// (internal/Channel.h) and its answer is unpacked into task memory as the interfaces promise.
// The server proxy comes from CoCreateInstance of a class registered with LocalServer32; a group
// proxy from its AddGroup. Calls may come from any thread; callbacks are delivered on the
// thread that advised.
#include "platform/opc/Moniker.h"
#include "platform/opc/OpcInterfaces.h"
#include "platform/opc/ServerLink.h"
#include "platform/opc/internal/Channel.h"

#include "platform/com/Creation.h"
#include "platform/com/Variant.h"
#include "platform/core/Unicode.h"

#include <atomic>
#include <cstring>

namespace platform::opc {

namespace {

using OPC_IF::OPCHANDLE;
using OPC_IF::OPCITEMDEF;
using OPC_IF::OPCITEMRESULT;
using OPC_IF::OPCITEMSTATE;
using platform::com::UnknownObject;

// Answer to a second Advise on a group whose first sink is still connected.
#define CONNECT_E_ADVISELIMIT PLATFORM_HRESULT(0x80040201u)

// A string view cannot be built from a null pointer, so null becomes an empty text. The server
// therefore cannot tell a null argument from an empty one.
std::u16string_view ProxyText(LPCWSTR text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// Writes the identifier field by field instead of copying the struct's memory, in the order Data1,
// Data2, Data3 and the eight bytes of Data4. The reading side has to take them in the same order.
void ProxyWriteIid(wire::Writer& w, REFIID iid)
{
    w.U32(iid.Data1);
    w.U16(iid.Data2);
    w.U16(iid.Data3);
    for (BYTE b : iid.Data4)
        w.U8(b);
}

// Allocates a zeroed array that the caller of the interface frees with CoTaskMemFree. A count of 0
// still allocates one element, so null means that memory ran out and not that the list was empty.
// The zero fill also makes each VARIANT in a fresh array VT_EMPTY, so clearing entries that were
// not yet unpacked does nothing.
template <typename T>
T* ProxyTaskArray(size_t count)
{
    void* block = CoTaskMemAlloc(sizeof(T) * (count == 0 ? 1 : count));
    if (block != nullptr)
        std::memset(block, 0, sizeof(T) * (count == 0 ? 1 : count));
    return static_cast<T*>(block);
}

// Sends the count and then five fields per item. The blob members and the reserved word of
// OPCITEMDEF are left out, so a blob set by the caller does not reach the server.
void ProxyWriteItems(wire::Writer& w, DWORD count, const OPCITEMDEF* items)
{
    w.U32(count);
    for (DWORD i = 0; i < count; ++i) {
        w.Text(ProxyText(items[i].szAccessPath));
        w.Text(ProxyText(items[i].szItemID));
        w.I32(items[i].bActive);
        w.U32(items[i].hClient);
        w.U16(items[i].vtRequestedDataType);
    }
}

void ProxyWriteHandles(wire::Writer& w, DWORD count, const OPCHANDLE* handles)
{
    w.U32(count);
    for (DWORD i = 0; i < count; ++i)
        w.U32(handles[i]);
}

// The errors of `count` items, or false when the answer does not hold them.
bool ProxyReadErrors(wire::Reader& r, DWORD count, HRESULT** errors)
{
    // The count in the answer must equal the requested one, because callers index the array by
    // their own count. With 3 items asked and 2 announced, nothing is allocated and the result is
    // false.
    if (r.U32() != count || !r.Ok())
        return false;
    *errors = ProxyTaskArray<HRESULT>(count);
    if (*errors == nullptr)
        return false;
    for (DWORD i = 0; i < count; ++i)
        (*errors)[i] = r.I32();
    // A false here leaves the array allocated; the group's methods pass it on to Checked, which
    // frees it.
    return r.Ok();
}

// Frees what an unpacking left behind when the answer proved unreadable.
template <typename T>
void ProxyFree(T** block)
{
    // Nulling the pointer after the free keeps the caller from seeing a dangling out parameter and
    // makes a second call harmless.
    if (block != nullptr && *block != nullptr) {
        CoTaskMemFree(*block);
        *block = nullptr;
    }
}

class GroupProxy;

// The group's connection point for IOPCDataCallback; its references are the group's.
class CallbackPointProxy final : public IConnectionPoint {
public:
    // Holds a plain reference without counting it. The group contains this object by value, so a
    // counted reference would keep the group alive forever.
    explicit CallbackPointProxy(GroupProxy& group) : m_group(group) {}
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* iid) override
    {
        if (iid == nullptr)
            return E_POINTER;
        *iid = OPC_IF::IID_IOPCDataCallback;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;
    void CloseRoute();

private:
    GroupProxy& m_group;
    // Set exactly while a sink is advised; Advise and Unadvise both test it to learn whether there
    // is a connection.
    std::shared_ptr<CallbackRoute> m_route;
    DWORD m_cookie = 0;
};

// Implements four interfaces over one object number on the server. Each interface has its own
// IUnknown base, but the single AddRef and Release below override all of them, so there is one
// count whichever pointer the client holds.
class GroupProxy final : public OPC_IF::IOPCItemMgt,
                         public OPC_IF::IOPCSyncIO,
                         public OPC_IF::IOPCAsyncIO2,
                         public IConnectionPointContainer {
public:
    GroupProxy(std::shared_ptr<Channel> channel, uint32_t object)
        : m_channel(std::move(channel)), m_object(object), m_point(*this)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return OPC_IF::QueryGroupInterface(this, iid, object);
    }
    ULONG AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override
    {
        // The acquire-release order makes writes done by other threads before their Release
        // visible to the thread that deletes. The count is kept in a local because the member is
        // gone after the delete.
        const ULONG left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT ValidateItems(DWORD count, OPCITEMDEF* items, BOOL blobUpdate, OPCITEMRESULT** results,
                          HRESULT** errors) override
    {
        return ItemCall(wire::Method::ValidateItems, count, items, blobUpdate, results, errors);
    }
    HRESULT AddItems(DWORD count, OPCITEMDEF* items, OPCITEMRESULT** results, HRESULT** errors) override
    {
        // Shares the frame layout of ValidateItems, so the blob flag is sent here as well, as
        // FALSE.
        return ItemCall(wire::Method::AddItems, count, items, FALSE, results, errors);
    }
    HRESULT RemoveItems(DWORD count, OPCHANDLE* serverItems, HRESULT** errors) override
    {
        if (errors == nullptr || (count > 0 && serverItems == nullptr))
            return E_INVALIDARG;
        *errors = nullptr;
        // Stays true when the reader below does not run, so that a failed call is judged by its
        // own HRESULT. It turns false when the call succeeded but its answer cannot be unpacked.
        bool readable = true;
        const HRESULT hr = m_channel->Call(
            m_object, wire::Method::RemoveItems, [&](wire::Writer& w) { ProxyWriteHandles(w, count, serverItems); },
            [&](wire::Reader& r) { readable = ProxyReadErrors(r, count, errors); });
        return Checked(hr, readable, errors);
    }

    HRESULT Read(OPC_IF::OPCDATASOURCE source, DWORD count, OPCHANDLE* serverItems, OPCITEMSTATE** values,
                 HRESULT** errors) override
    {
        if (values == nullptr || errors == nullptr || (count > 0 && serverItems == nullptr))
            return E_INVALIDARG;
        *values = nullptr;
        *errors = nullptr;
        bool readable = true;
        const HRESULT hr = m_channel->Call(
            m_object, wire::Method::SyncRead,
            [&](wire::Writer& w) {
                w.U16(static_cast<uint16_t>(source));
                ProxyWriteHandles(w, count, serverItems);
            },
            [&](wire::Reader& r) {
                // The conditions run left to right: a wrong count allocates nothing, and if the
                // second allocation fails the first array is already in *values, where the cleanup
                // below finds it.
                if (r.U32() != count || (*values = ProxyTaskArray<OPCITEMSTATE>(count)) == nullptr ||
                    (*errors = ProxyTaskArray<HRESULT>(count)) == nullptr) {
                    readable = false;
                    return;
                }
                // The reads consume the answer in sequence, so their order is the wire layout:
                // client handle, time, quality, value, error. Swapping two lines would shift
                // everything after them.
                for (DWORD i = 0; i < count; ++i) {
                    OPCITEMSTATE& state = (*values)[i];
                    VariantInit(&state.vDataValue);
                    state.hClient = r.U32();
                    state.ftTimeStamp = r.Time();
                    state.wQuality = r.U16();
                    r.Variant(&state.vDataValue);
                    (*errors)[i] = r.I32();
                }
                // Tested once after the loop instead of per item; entries read past the end of the
                // answer are discarded by the cleanup below.
                readable = r.Ok();
            });
        // Items unpacked before the answer proved unreadable may own strings or other memory, so
        // their VARIANTs are cleared before the array itself is freed. The errors array is left to
        // Checked.
        if (FAILED(hr) || !readable) {
            if (*values != nullptr)
                for (DWORD i = 0; i < count; ++i)
                    VariantClear(&(*values)[i].vDataValue);
            ProxyFree(values);
        }
        return Checked(hr, readable, errors);
    }
    HRESULT Write(DWORD count, OPCHANDLE* serverItems, VARIANT* values, HRESULT** errors) override
    {
        if (errors == nullptr || (count > 0 && (serverItems == nullptr || values == nullptr)))
            return E_INVALIDARG;
        *errors = nullptr;
        bool readable = true;
        const HRESULT hr = m_channel->Call(
            m_object, wire::Method::SyncWrite,
            [&](wire::Writer& w) {
                // Handle and value alternate per item, so two items travel as count, handle 0,
                // value 0, handle 1, value 1. ProxyWriteHandles would put the handles in one run
                // and does not fit here.
                w.U32(count);
                for (DWORD i = 0; i < count; ++i) {
                    w.U32(serverItems[i]);
                    w.Variant(values[i]);
                }
            },
            [&](wire::Reader& r) { readable = ProxyReadErrors(r, count, errors); });
        return Checked(hr, readable, errors);
    }
    // Overrides the asynchronous Read; its parameter list keeps it apart from the synchronous one
    // in the same class. The answer carries just the cancel id and the per-item errors, in that
    // order.
    HRESULT Read(DWORD count, OPCHANDLE* serverItems, DWORD transaction, DWORD* cancelId, HRESULT** errors) override
    {
        if (cancelId == nullptr || errors == nullptr || (count > 0 && serverItems == nullptr))
            return E_INVALIDARG;
        *errors = nullptr;
        bool readable = true;
        const HRESULT hr = m_channel->Call(
            m_object, wire::Method::AsyncRead,
            [&](wire::Writer& w) {
                ProxyWriteHandles(w, count, serverItems);
                w.U32(transaction);
            },
            [&](wire::Reader& r) {
                *cancelId = r.U32();
                readable = ProxyReadErrors(r, count, errors);
            });
        return Checked(hr, readable, errors);
    }

    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (point == nullptr)
            return E_POINTER;
        *point = nullptr;
        if (!IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback))
            return CONNECT_E_NOCONNECTION;
        // The point lives inside this group, so the reference counted here keeps the whole group
        // alive while the client holds the point.
        m_point.AddRef();
        *point = &m_point;
        return S_OK;
    }

    Channel& GetChannel() { return *m_channel; }
    uint32_t Object() const { return m_object; }

private:
    // Private, so that Release is the way to destroy a group. The callback route is closed and
    // taken off the channel before the server is told to release the object, so callbacks still
    // under way find no route to a sink of a dying group.
    ~GroupProxy()
    {
        m_point.CloseRoute();
        m_channel->DropRoute(m_object);
        m_channel->Notify(m_object, wire::Method::ReleaseObject, nullptr);
    }

    // Common path of ValidateItems and AddItems: sends the item definitions and the blob flag,
    // then unpacks one result and one error per item. On failure both out pointers end up null, so
    // the caller has nothing to free.
    HRESULT ItemCall(wire::Method method, DWORD count, OPCITEMDEF* items, BOOL blobUpdate, OPCITEMRESULT** results,
                     HRESULT** errors)
    {
        if (results == nullptr || errors == nullptr || (count > 0 && items == nullptr))
            return E_INVALIDARG;
        *results = nullptr;
        *errors = nullptr;
        bool readable = true;
        const HRESULT hr = m_channel->Call(
            m_object, method,
            [&](wire::Writer& w) {
                ProxyWriteItems(w, count, items);
                w.I32(blobUpdate);
            },
            [&](wire::Reader& r) {
                if (r.U32() != count || (*results = ProxyTaskArray<OPCITEMRESULT>(count)) == nullptr ||
                    (*errors = ProxyTaskArray<HRESULT>(count)) == nullptr) {
                    readable = false;
                    return;
                }
                for (DWORD i = 0; i < count; ++i) {
                    (*results)[i].hServer = r.U32();
                    (*results)[i].vtCanonicalDataType = r.U16();
                    (*results)[i].dwAccessRights = r.U32();
                    (*errors)[i] = r.I32();
                }
                readable = r.Ok();
            });
        // Results need no per-entry cleanup, since the reader does not fill their blob pointers
        // and the zeroed array leaves them null.
        if (FAILED(hr) || !readable)
            ProxyFree(results);
        return Checked(hr, readable, errors);
    }

    // Turns the outcome of a call into the method's answer. S_FALSE with a readable answer passes
    // unchanged and keeps the errors array; S_OK with an unreadable one becomes E_FAIL; a failure
    // such as RPC_E_TIMEOUT is returned as it is. In the last two cases the errors are freed.
    static HRESULT Checked(HRESULT hr, bool readable, HRESULT** errors)
    {
        if (SUCCEEDED(hr) && readable)
            return hr;
        ProxyFree(errors);
        return FAILED(hr) ? hr : E_FAIL;
    }

    // Starts at 1 for the creator, which AddGroup gives back after its QueryInterface.
    std::atomic<ULONG> m_count{1};
    // Shared with the server proxy, so a group goes on working after the client has released the
    // server.
    std::shared_ptr<Channel> m_channel;
    uint32_t m_object;
    CallbackPointProxy m_point;
};

HRESULT CallbackPointProxy::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The point answers for itself alone. The group's interfaces are not reachable by
    // QueryInterface from here but through GetConnectionPointContainer.
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IConnectionPoint*>(this);
    return S_OK;
}
ULONG CallbackPointProxy::AddRef()
{
    return m_group.AddRef();
}
ULONG CallbackPointProxy::Release()
{
    return m_group.Release();
}

HRESULT CallbackPointProxy::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    m_group.AddRef();
    *container = &m_group;
    return S_OK;
}

HRESULT CallbackPointProxy::Advise(IUnknown* sink, DWORD* cookie)
{
    if (sink == nullptr || cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    // One sink per group: a client must Unadvise before it can advise another.
    if (m_route)
        return CONNECT_E_ADVISELIMIT;
    CComPtr<OPC_IF::IOPCDataCallback> callback;
    if (FAILED(sink->QueryInterface(OPC_IF::IID_IOPCDataCallback, reinterpret_cast<void**>(&callback))))
        return CONNECT_E_CANNOTCONNECT;
    auto route = std::make_shared<CallbackRoute>(callback);
    if (!route->IsOpen())
        return E_FAIL;
    // The route is in place before the server may fire.
    m_group.GetChannel().SetRoute(m_group.Object(), route);
    DWORD remote = 0;
    // Carries no arguments, since the sink stays in this process and the server merely learns that
    // the group has a listener. Its answer is the cookie.
    const HRESULT hr = m_group.GetChannel().Call(m_group.Object(), wire::Method::Advise, nullptr,
                                                 [&](wire::Reader& r) { remote = r.U32(); });
    // Undoes the registration made before the call. m_route is still unset at this point, so a
    // later Advise can try again.
    if (FAILED(hr)) {
        m_group.GetChannel().DropRoute(m_group.Object());
        route->Close();
        return hr;
    }
    m_route = std::move(route);
    m_cookie = remote;
    *cookie = remote;
    return hr;
}

HRESULT CallbackPointProxy::Unadvise(DWORD cookie)
{
    // Tests the route as well as the cookie, because m_cookie is 0 while nothing is advised and a
    // passed 0 would otherwise match.
    if (!m_route || cookie != m_cookie)
        return CONNECT_E_NOCONNECTION;
    const HRESULT hr = m_group.GetChannel().Call(
        m_group.Object(), wire::Method::Unadvise, [&](wire::Writer& w) { w.U32(cookie); }, nullptr);
    // Done whatever the server answered: with a lost connection the call fails, yet the sink must
    // still be let go here. The failure is returned all the same.
    CloseRoute();
    m_group.GetChannel().DropRoute(m_group.Object());
    return hr;
}

// Harmless to repeat. The group's destructor calls it whether or not Unadvise has run before.
void CallbackPointProxy::CloseRoute()
{
    if (m_route)
        m_route->Close();
    m_route.reset();
    m_cookie = 0;
}

// Stands for the server itself, which is addressed as object 0 on the channel; groups get their
// own numbers from AddGroup.
class ServerProxy final : public UnknownObject<OPC_IF::IOPCServer> {
public:
    explicit ServerProxy(std::shared_ptr<Channel> channel) : m_channel(std::move(channel)) {}

    HRESULT AddGroup(LPCWSTR name, BOOL active, DWORD requestedUpdateRate, OPCHANDLE clientGroup, LONG* timeBias,
                     FLOAT* percentDeadband, DWORD lcid, OPCHANDLE* serverGroup, DWORD* revisedUpdateRate, REFIID iid,
                     IUnknown** unknown) override
    {
        if (serverGroup == nullptr || revisedUpdateRate == nullptr || unknown == nullptr)
            return E_INVALIDARG;
        *unknown = nullptr;
        uint32_t object = 0;
        const HRESULT hr = m_channel->Call(
            0, wire::Method::AddGroup,
            [&](wire::Writer& w) {
                w.Text(ProxyText(name));
                w.I32(active);
                w.U32(requestedUpdateRate);
                w.U32(clientGroup);
                // Time bias and deadband are optional for the caller; a null pointer is sent as 0,
                // so the server sees no difference from an explicit 0.
                w.I32(timeBias == nullptr ? 0 : *timeBias);
                w.F32(percentDeadband == nullptr ? 0.0f : *percentDeadband);
                w.U32(lcid);
            },
            [&](wire::Reader& r) {
                *serverGroup = r.U32();
                *revisedUpdateRate = r.U32();
                // The answer names the group twice: the server handle goes to the client for
                // RemoveGroup, while the object number stays inside the proxy to address its
                // calls.
                object = r.U32();
            });
        if (FAILED(hr))
            return hr;
        auto* group = new GroupProxy(m_channel, object);
        const HRESULT asked = group->QueryInterface(iid, reinterpret_cast<void**>(unknown));
        // Gives back the creation reference. After a successful query the count goes from 2 to 1
        // and the client owns the group; after a refused interface it reaches 0, and the
        // destructor tells the server to release the object.
        group->Release();
        // Returns the server's own code instead of S_OK, because OPC_S_UNSUPPORTEDRATE is a
        // success code that tells the client to look at the revised rate.
        return FAILED(asked) ? asked : hr;
    }
    HRESULT RemoveGroup(OPCHANDLE serverGroup, BOOL force) override
    {
        return m_channel->Call(
            0, wire::Method::RemoveGroup,
            [&](wire::Writer& w) {
                w.U32(serverGroup);
                w.I32(force);
            },
            nullptr);
    }

    Channel& GetChannel() { return *m_channel; }

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, OPC_IF::IID_IOPCServer) ? static_cast<OPC_IF::IOPCServer*>(this) : nullptr;
    }
    std::shared_ptr<Channel> m_channel;
};

// The channel of a server proxy; null for any other object.
Channel* ProxyChannel(IUnknown* server)
{
    // The cast also yields null for a null argument. The channel returned belongs to the proxy, so
    // it may be used just as long as the caller keeps the server object alive.
    auto* proxy = dynamic_cast<ServerProxy*>(server);
    return proxy == nullptr ? nullptr : &proxy->GetChannel();
}

// Stands for the object that BindToObject obtained. It shares ownership of the channel, which
// keeps the connection usable after the moniker is released.
class DomainProxy final : public UnknownObject<OPC_IF::IMCDomain> {
public:
    DomainProxy(std::shared_ptr<Channel> channel, uint32_t object) : m_channel(std::move(channel)), m_object(object) {}
    HRESULT MapFile(BSTR ncFile, BSTR targetFile, BYTE area, BYTE dataBlock, LONG mode, BSTR prefix) override
    {
        return m_channel->Call(
            m_object, wire::Method::MapFile,
            [&](wire::Writer& w) {
                w.Text(BstrView(ncFile));
                w.Text(BstrView(targetFile));
                w.U8(area);
                w.U8(dataBlock);
                w.I32(mode);
                w.Text(BstrView(prefix));
            },
            nullptr);
    }

private:
    ~DomainProxy() override { m_channel->Notify(m_object, wire::Method::ReleaseObject, nullptr); }
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, OPC_IF::IID_IMCDomain) ? static_cast<OPC_IF::IMCDomain*>(this) : nullptr;
    }
    std::shared_ptr<Channel> m_channel;
    uint32_t m_object;
};

HRESULT ProxyActivate(const std::string& socketPath, REFCLSID, REFIID iid, void** object)
{
    std::shared_ptr<Channel> channel = Channel::Connect(socketPath);
    if (!channel)
        return CO_E_SERVER_EXEC_FAILURE;
    // Created before the interface is checked; if the query fails, the Release below leaves no
    // owner and the channel goes with the proxy.
    auto* server = new ServerProxy(std::move(channel));
    const HRESULT hr = server->QueryInterface(iid, object);
    server->Release();
    return hr;
}

// Installed when the library is loaded: classes registered with LocalServer32 are reached
// through these proxies.
const bool kProxyActivatorInstalled = [] {
    // The constant exists so that this runs during static initialization, before any client code
    // asks for a class.
    platform::com::SetLocalServerActivator(&ProxyActivate);
    return true;
}();

// "@<ProgID>:<item>": the item of the object served by the ProgID's local server.
class ItemMoniker final : public UnknownObject<IMoniker> {
public:
    ItemMoniker(std::string socketPath, std::u16string item)
        : m_socketPath(std::move(socketPath)), m_item(std::move(item))
    {
    }
    // Connects, asks the server for the item and wraps the returned object number. The bind
    // context and the left moniker are ignored.
    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        std::shared_ptr<Channel> channel = Channel::Connect(m_socketPath);
        if (!channel)
            return CO_E_SERVER_EXEC_FAILURE;
        uint32_t remote = 0;
        const HRESULT hr = channel->Call(
            0, wire::Method::BindDomain,
            [&](wire::Writer& w) {
                w.Text(m_item);
                // The server is told which interface is wanted, and the proxy is asked for the
                // same one below. If the proxy refuses it, its release notifies the server, so the
                // remote object is not left behind.
                ProxyWriteIid(w, iid);
            },
            [&](wire::Reader& r) { remote = r.U32(); });
        if (FAILED(hr))
            return hr;
        auto* domain = new DomainProxy(std::move(channel), remote);
        const HRESULT asked = domain->QueryInterface(iid, object);
        domain->Release();
        return asked;
    }

private:
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IMoniker) ? static_cast<IMoniker*>(this) : nullptr;
    }
    std::string m_socketPath;
    std::u16string m_item;
};

// Carries no state. MkParseDisplayName insists on a context, but neither it nor BindToObject reads
// anything from one.
class BindContext final : public UnknownObject<IBindCtx> {
    void* FindInterface(REFIID iid) override
    {
        return IsEqualIID(iid, IID_IBindCtx) ? static_cast<IBindCtx*>(this) : nullptr;
    }
};

}  // namespace

bool WatchServerLink(IUnknown* server, HWND window, UINT message, WPARAM tag)
{
    // Any object other than a server proxy, group proxies included, has no channel here and is
    // answered with false.
    Channel* channel = ProxyChannel(server);
    if (channel == nullptr)
        return false;
    channel->Watch(window, message, tag);
    return true;
}

const char* ServerLinkFaultText(LPARAM state)
{
    return ChannelFaultText(static_cast<ChannelFault>(state));
}

ServerLinkCounts CountServerLink(IUnknown* server)
{
    // Returned as constructed when the object is not a server proxy.
    ServerLinkCounts counts;
    if (Channel* channel = ProxyChannel(server)) {
        counts.waiting = channel->PendingCount();
        counts.dropped = channel->DroppedCount();
    }
    return counts;
}

}  // namespace platform::opc

HRESULT CreateBindCtx(DWORD, IBindCtx** context)
{
    if (context == nullptr)
        return E_POINTER;
    *context = new platform::opc::BindContext;
    return S_OK;
}

// Splits the name at the first colon, so the item may contain further colons. "@A.B:x/y" has its
// colon at index 4, giving the ProgID "A.B", the item "x/y" and 8 characters eaten.
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** moniker)
{
    if (context == nullptr || name == nullptr || eaten == nullptr || moniker == nullptr)
        return E_INVALIDARG;
    *moniker = nullptr;
    *eaten = 0;
    const std::u16string_view text(name);
    const size_t colon = text.find(u':');
    // The size is tested first because front() on an empty view is undefined. A colon below index
    // 2 means an empty ProgID, as in "@:x"; an empty item, as in "@A.B:", is accepted.
    if (text.size() < 2 || text.front() != u'@' || colon == std::u16string_view::npos || colon < 2)
        return MK_E_SYNTAX;
    CLSID clsid{};
    const std::string progId = platform::Utf16ToUtf8(text.substr(1, colon - 1));
    if (FAILED(platform::com::ClassIdFromProgId(progId, &clsid)))
        return MK_E_SYNTAX;
    // Looks up the registration without connecting, so a name parses even while its server is
    // down; that shows when BindToObject is called.
    const std::string socketPath = platform::com::RegisteredLocalServer(clsid);
    if (socketPath.empty())
        return MK_E_SYNTAX;
    *moniker = new platform::opc::ItemMoniker(socketPath, std::u16string(text.substr(colon + 1)));
    *eaten = static_cast<ULONG>(text.size());
    return S_OK;
}
