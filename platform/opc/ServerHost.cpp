/*
 * Serves an in-process OPC server to other processes over a Unix domain socket. An accept thread
 * takes connections and gives each one a session with its own thread, which reads length-prefixed
 * call frames, turns them into COM calls on the server or on objects the client holds by id, and
 * sends result frames back. Group callbacks travel the other way through a forwarder that writes
 * to the same connection, so both directions share one lock-guarded link. Listen must succeed
 * before clients can connect, and Stop ends the threads in a fixed order before the sockets are
 * closed. The functions at the end choose a socket folder and write the registry keys that tie a
 * class id to a socket path.
 */
#include "platform/opc/ServerHost.h"

#include "platform/com/Variant.h"
#include "platform/com/Guid.h"
#include "platform/core/Registry.h"
#include "platform/core/DebugOutput.h"
#include "platform/opc/internal/Wire.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::opc {

// Not anonymous: ServerHost::Impl keeps sessions.
namespace hostdetail {

using OPC_IF::OPCHANDLE;
using platform::com::UnknownObject;
using wire::Method;

// Upper limit for one blocked send. Without it a client that stops reading could hold a server
// callback thread inside Send for as long as it liked.
constexpr unsigned kHostSendBoundMs = 2000;

// Loops because a stream socket may deliver a frame in pieces: for 10 bytes, recv may give 4 and
// then 6. A return of 0 means the peer closed, and it counts as failure even if part of the data
// has arrived. A signal (EINTR) only repeats the call.
static bool HostReadAll(int fd, char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The writing side of one client connection, shared with the callback forwarders.
struct HostLink {
    // Closed by the HostSession destructor, not by the link, which can live longer because
    // forwarders share it.
    int fd = -1;
    // Keeps frames whole: results from the session thread and callbacks from server threads go to
    // the same socket, and interleaved bytes would break the framing for the client.
    std::mutex writeMutex;
    // Goes from true to false once and is not set back. Run loops on it, and Forward reports it to
    // the server as RPC_E_DISCONNECTED.
    std::atomic<bool> alive{true};

    void Send(const std::string& frame)
    {
        if (!alive.load())
            return;
        std::lock_guard<std::mutex> lock(writeMutex);
        // A failed send may have written part of a frame, after which the client can no longer
        // find the next frame's start. So the connection is given up; the shutdown also wakes the
        // session thread if it is blocked in recv, which lets Run end and clean up.
        if (!wire::SendAll(fd, frame)) {
            alive.store(false);
            ::shutdown(fd, SHUT_RDWR);
        }
    }
};

// Writes the count first and then the fields item by item, not array by array, so the reader needs
// the same order. A null errors array means that no item failed, and S_OK is sent for each.
static void HostWriteValues(wire::Writer& w, DWORD count, const OPCHANDLE* clients, const VARIANT* values,
                            const WORD* qualities, const FILETIME* times, const HRESULT* errors)
{
    w.U32(count);
    for (DWORD i = 0; i < count; ++i) {
        w.U32(clients[i]);
        w.Variant(values[i]);
        w.U16(qualities[i]);
        w.Time(times[i]);
        w.I32(errors == nullptr ? S_OK : errors[i]);
    }
}

// Forwards the callbacks of one group to its client's connection.
class HostForwarder final : public UnknownObject<OPC_IF::IOPCDataCallback> {
public:
    // Shares ownership of the link, since the server may still hold a reference to this forwarder
    // after the session is gone. The object id is the one the client knows the group by, and it
    // goes into each callback frame.
    HostForwarder(std::shared_ptr<HostLink> link, uint32_t object) : m_link(std::move(link)), m_object(object) {}

    HRESULT OnDataChange(DWORD transaction, OPCHANDLE group, HRESULT masterQuality, HRESULT masterError, DWORD count,
                         OPCHANDLE* clients, VARIANT* values, WORD* qualities, FILETIME* times,
                         HRESULT* errors) override
    {
        return Forward(wire::CallbackKind::DataChange, transaction, group, masterQuality, masterError, count, clients,
                       values, qualities, times, errors);
    }
    HRESULT OnReadComplete(DWORD transaction, OPCHANDLE group, HRESULT masterQuality, HRESULT masterError, DWORD count,
                           OPCHANDLE* clients, VARIANT* values, WORD* qualities, FILETIME* times,
                           HRESULT* errors) override
    {
        return Forward(wire::CallbackKind::ReadComplete, transaction, group, masterQuality, masterError, count, clients,
                       values, qualities, times, errors);
    }
    // Writes are synchronous only here; these are never fired.
    HRESULT OnWriteComplete(DWORD, OPCHANDLE, HRESULT, DWORD, OPCHANDLE*, HRESULT*) override { return S_OK; }
    HRESULT OnCancelComplete(DWORD, OPCHANDLE) override { return S_OK; }

private:
    void* FindInterface(REFIID iid) override
    {
        // The cast to the interface comes first because the caller receives a void pointer and
        // will treat it as exactly that interface.
        return IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback) ? static_cast<OPC_IF::IOPCDataCallback*>(this) : nullptr;
    }
    // Packs one callback into a frame with sequence 0, because it answers no call. The arrays may
    // be null only when count is 0; errors may be null at any count. The frame is sent before this
    // returns, so the server's arrays are not needed afterwards.
    HRESULT Forward(wire::CallbackKind kind, DWORD transaction, OPCHANDLE group, HRESULT masterQuality,
                    HRESULT masterError, DWORD count, OPCHANDLE* clients, VARIANT* values, WORD* qualities,
                    FILETIME* times, HRESULT* errors)
    {
        if (count > 0 && (clients == nullptr || values == nullptr || qualities == nullptr || times == nullptr))
            return E_INVALIDARG;
        // Held across the send as well, because Finish hands over what was built in m_frame and a
        // second callback would overwrite it.
        std::lock_guard<std::mutex> lock(m_frameMutex);  // the frame buffer is reused
        m_frame.Begin(wire::Kind::Callback, 0);
        m_frame.U32(m_object);
        m_frame.U8(static_cast<uint8_t>(kind));
        m_frame.U32(transaction);
        m_frame.U32(group);
        m_frame.I32(masterQuality);
        m_frame.I32(masterError);
        HostWriteValues(m_frame, count, clients, values, qualities, times, errors);
        m_link->Send(m_frame.Finish());
        return m_link->alive.load() ? S_OK : RPC_E_DISCONNECTED;
    }
    std::shared_ptr<HostLink> m_link;
    uint32_t m_object;
    std::mutex m_frameMutex;
    wire::Writer m_frame;
};

// One client connection: its objects (groups, domains) by id and its advises.
class HostSession {
public:
    // Takes ownership of the descriptor but only borrows the server pointer, which ServerHost
    // keeps referenced until the session threads have been joined.
    HostSession(OPC_IF::IOPCServer* server, int fd) : m_server(server), m_link(std::make_shared<HostLink>())
    {
        m_link->fd = fd;
        // Splits milliseconds into seconds and microseconds: 2000 gives 2 s and 0 us, while 2500
        // would give 2 s and 500000 us.
        timeval bound{kHostSendBoundMs / 1000, (kHostSendBoundMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    }
    ~HostSession() { ::close(m_link->fd); }

    // Ends a blocked recv in Run without closing the descriptor. Closing it here would free the
    // number for reuse while the session thread may still be reading from it.
    void Shutdown() { ::shutdown(m_link->fd, SHUT_RDWR); }

    // Handles calls strictly one after another until the peer closes, a malformed frame arrives or
    // a send fails. It cleans up on the way out, so the server's groups do not stay behind when a
    // client simply vanishes.
    void Run()
    {
        std::string body;
        wire::Writer answer;
        while (m_link->alive.load()) {
            char length[4];
            if (!HostReadAll(m_link->fd, length, sizeof(length)))
                break;
            uint32_t size = 0;
            // The length is taken in the machine's own byte order, which works because both ends
            // of a Unix socket run on the same host.
            std::memcpy(&size, length, sizeof(size));
            // The length does not count its own 4 bytes, hence the minus 4. The 6 is the object id
            // (4 bytes) plus the method number (2 bytes) read below. Checking the upper limit
            // before the resize keeps a bad length from causing a huge allocation.
            if (size < wire::kHeaderSize - 4 + 6 || size > wire::kMaxFrame)
                break;
            body.resize(size);
            if (!HostReadAll(m_link->fd, body.data(), size))
                break;
            wire::Reader r(body.data(), body.size());
            // Clients may send calls only. Any other kind means the two ends disagree about the
            // stream, so the connection ends.
            if (static_cast<wire::Kind>(r.U8()) != wire::Kind::Call)
                break;
            const uint32_t sequence = r.U32();
            const uint32_t object = r.U32();
            const auto method = static_cast<Method>(r.U16());
            answer.Begin(wire::Kind::Result, sequence);
            // Remembers where the result code sits. It must come before the values that Dispatch
            // appends but is known only afterwards, so S_OK holds the place and is overwritten in
            // the finished frame.
            const size_t hrAt = answer.Size();
            answer.I32(S_OK);
            const HRESULT hr = Dispatch(object, method, r, answer);
            // The call has been carried out by now; with sequence 0 only its answer is dropped,
            // even if it failed.
            if (sequence == 0)
                continue;  // nobody waits for this one
            std::string frame = answer.Finish();
            if (FAILED(hr)) {
                // A failed call carries its result only.
                answer.Begin(wire::Kind::Result, sequence);
                answer.I32(hr);
                frame = answer.Finish();
            } else {
                // Copies the real code, so success values other than S_OK, such as S_FALSE, reach
                // the client too.
                std::memcpy(frame.data() + hrAt, &hr, sizeof(hr));
            }
            m_link->Send(frame);
        }
        // Cleared before the cleanup, so a callback that fires while groups are being removed is
        // turned away instead of written to a finished connection.
        m_link->alive.store(false);
        Cleanup();
    }

private:
    // The returned pointer is borrowed from the map and lasts only as long as the entry does.
    IUnknown* Find(uint32_t object)
    {
        const auto it = m_objects.find(object);
        return it == m_objects.end() ? nullptr : it->second.p;
    }
    template <typename I>
    CComPtr<I> Ask(uint32_t object, REFIID iid)
    {
        // Stays null both for an unknown id and for an object without the interface. The callers
        // answer E_NOINTERFACE in either case.
        CComPtr<I> asked;
        if (IUnknown* unknown = Find(object))
            unknown->QueryInterface(iid, reinterpret_cast<void**>(&asked));
        return asked;
    }

    // Fills items with pointers into texts, so the caller must keep texts alive and unchanged for
    // as long as it uses items. That is why both come back as output parameters.
    static bool ReadItems(wire::Reader& r, std::vector<std::u16string>& texts, std::vector<OPC_IF::OPCITEMDEF>& items)
    {
        const uint32_t count = r.U32();
        // The count comes from the client and sizes two vectors, so it is limited before anything
        // is allocated.
        if (!r.Ok() || count > wire::kMaxFrame / 16)
            return false;
        // Two strings per item, access path first: item 3 uses texts[6] for the path and texts[7]
        // for the item id.
        texts.resize(static_cast<size_t>(count) * 2);
        items.assign(count, OPC_IF::OPCITEMDEF{});
        for (uint32_t i = 0; i < count; ++i) {
            texts[2 * i] = r.Text();
            texts[2 * i + 1] = r.Text();
            items[i].bActive = r.I32();
            items[i].hClient = r.U32();
            items[i].vtRequestedDataType = r.U16();
        }
        for (uint32_t i = 0; i < count; ++i) {  // after the texts stopped moving
            items[i].szAccessPath = texts[2 * i].data();
            items[i].szItemID = texts[2 * i + 1].data();
        }
        return r.Ok();
    }
    static bool ReadHandles(wire::Reader& r, std::vector<OPCHANDLE>& handles)
    {
        const uint32_t count = r.U32();
        // A handle takes 4 bytes, so a count above kMaxFrame / 4 could not fit in a frame. An
        // empty list is accepted.
        if (!r.Ok() || count > wire::kMaxFrame / 4)
            return false;
        handles.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            handles[i] = r.U32();
        return r.Ok();
    }
    // Takes over the array the server allocated and frees it, so callers must not use errors
    // afterwards. Null is allowed and is sent as S_OK for each entry.
    static void WriteErrors(wire::Writer& w, DWORD count, HRESULT* errors)
    {
        w.U32(count);
        for (DWORD i = 0; i < count; ++i)
            w.I32(errors == nullptr ? S_OK : errors[i]);
        CoTaskMemFree(errors);
    }

    // Runs one call. Each case reads its arguments in wire order, checks the reader before using
    // them, and returns the server's own code. On failure it may leave the answer half written,
    // because Run then discards the payload and sends the code alone.
    HRESULT Dispatch(uint32_t object, Method method, wire::Reader& r, wire::Writer& w)
    {
        switch (method) {
        case Method::Ping:
            return S_OK;
        case Method::AddGroup: {
            const std::u16string name = r.Text();
            const BOOL active = r.I32();
            const DWORD rate = r.U32();
            const OPCHANDLE clientGroup = r.U32();
            LONG bias = r.I32();
            FLOAT deadband = r.F32();
            const DWORD lcid = r.U32();
            if (!r.Ok())
                return E_INVALIDARG;
            OPCHANDLE serverGroup = 0;
            DWORD revised = 0;
            CComPtr<IUnknown> group;
            const HRESULT hr = m_server->AddGroup(name.c_str(), active, rate, clientGroup, &bias, &deadband, lcid,
                                                  &serverGroup, &revised, IID_IUnknown, &group);
            if (FAILED(hr))
                return hr;
            // The client gets two names for the group: this id, which later calls pass as the
            // object, and the server handle, which RemoveGroup takes.
            const uint32_t id = m_nextObject++;
            m_objects[id] = group;
            // Remembered so that Cleanup can remove the group if the client leaves without doing
            // so.
            m_groupHandles[id] = serverGroup;
            w.U32(serverGroup);
            w.U32(revised);
            w.U32(id);
            return hr;
        }
        case Method::RemoveGroup: {
            const OPCHANDLE serverGroup = r.U32();
            const BOOL force = r.I32();
            if (!r.Ok())
                return E_INVALIDARG;
            const HRESULT hr = m_server->RemoveGroup(serverGroup, force);
            // Zero marks the group as already removed, so Cleanup does not remove it a second
            // time. The object itself stays in m_objects until ReleaseObject or the end of the
            // session.
            if (SUCCEEDED(hr))
                for (auto& entry : m_groupHandles)
                    if (entry.second == serverGroup)
                        entry.second = 0;
            return hr;
        }
        case Method::ValidateItems:
        case Method::AddItems: {
            std::vector<std::u16string> texts;
            std::vector<OPC_IF::OPCITEMDEF> items;
            if (!ReadItems(r, texts, items))
                return E_INVALIDARG;
            // Read for both methods because they share one frame layout; only ValidateItems passes
            // it on.
            const BOOL blobUpdate = r.I32();
            auto management = Ask<OPC_IF::IOPCItemMgt>(object, OPC_IF::IID_IOPCItemMgt);
            if (!management)
                return E_NOINTERFACE;
            OPC_IF::OPCITEMRESULT* results = nullptr;
            HRESULT* errors = nullptr;
            const DWORD count = static_cast<DWORD>(items.size());
            const HRESULT hr = method == Method::AddItems
                                   ? management->AddItems(count, items.data(), &results, &errors)
                                   : management->ValidateItems(count, items.data(), blobUpdate, &results, &errors);
            if (FAILED(hr))
                return hr;
            // Null arrays are covered by neutral values and E_FAIL, so the client still gets one
            // complete record per item and no item looks usable without a result.
            w.U32(count);
            for (DWORD i = 0; i < count; ++i) {
                w.U32(results == nullptr ? 0 : results[i].hServer);
                w.U16(results == nullptr ? static_cast<VARTYPE>(VT_EMPTY) : results[i].vtCanonicalDataType);
                w.U32(results == nullptr ? 0 : results[i].dwAccessRights);
                w.I32(errors == nullptr ? E_FAIL : errors[i]);
            }
            CoTaskMemFree(results);
            CoTaskMemFree(errors);
            return hr;
        }
        case Method::RemoveItems: {
            std::vector<OPCHANDLE> handles;
            if (!ReadHandles(r, handles))
                return E_INVALIDARG;
            auto management = Ask<OPC_IF::IOPCItemMgt>(object, OPC_IF::IID_IOPCItemMgt);
            if (!management)
                return E_NOINTERFACE;
            HRESULT* errors = nullptr;
            const HRESULT hr = management->RemoveItems(static_cast<DWORD>(handles.size()), handles.data(), &errors);
            if (FAILED(hr))
                return hr;
            WriteErrors(w, static_cast<DWORD>(handles.size()), errors);
            return hr;
        }
        case Method::SyncRead: {
            const auto source = static_cast<OPC_IF::OPCDATASOURCE>(r.U16());
            std::vector<OPCHANDLE> handles;
            if (!ReadHandles(r, handles))
                return E_INVALIDARG;
            auto io = Ask<OPC_IF::IOPCSyncIO>(object, OPC_IF::IID_IOPCSyncIO);
            if (!io)
                return E_NOINTERFACE;
            OPC_IF::OPCITEMSTATE* states = nullptr;
            HRESULT* errors = nullptr;
            const DWORD count = static_cast<DWORD>(handles.size());
            const HRESULT hr = io->Read(source, count, handles.data(), &states, &errors);
            if (FAILED(hr))
                return hr;
            w.U32(count);
            for (DWORD i = 0; i < count; ++i) {
                // Stands in for the value when the server returned no states; the record is then
                // written with zeros and an empty variant.
                VARIANT empty;
                VariantInit(&empty);
                const OPC_IF::OPCITEMSTATE* state = states == nullptr ? nullptr : &states[i];
                w.U32(state == nullptr ? 0 : state->hClient);
                w.Time(state == nullptr ? FILETIME{} : state->ftTimeStamp);
                w.U16(state == nullptr ? 0 : state->wQuality);
                w.Variant(state == nullptr ? empty : state->vDataValue);
                w.I32(errors == nullptr ? E_FAIL : errors[i]);
                // Each value may own a string or an array, which freeing the states block alone
                // would not release. It is cleared only after it has been written to the answer.
                if (states != nullptr)
                    VariantClear(&states[i].vDataValue);
            }
            CoTaskMemFree(states);
            CoTaskMemFree(errors);
            return hr;
        }
        case Method::SyncWrite: {
            const uint32_t count = r.U32();
            if (!r.Ok() || count > wire::kMaxFrame / 8)
                return E_INVALIDARG;
            std::vector<OPCHANDLE> handles(count);
            std::vector<VARIANT> values(count);
            for (uint32_t i = 0; i < count; ++i) {
                // Initialises all the variants, even if the frame turns out to be too short part
                // way through, because VariantClear below runs over the whole vector and must not
                // meet random contents.
                VariantInit(&values[i]);
                handles[i] = r.U32();
                r.Variant(&values[i]);
            }
            // From here on there is no early return: each outcome is kept in hr so that the values
            // are cleared on all paths.
            HRESULT hr = E_INVALIDARG;
            if (r.Ok()) {
                auto io = Ask<OPC_IF::IOPCSyncIO>(object, OPC_IF::IID_IOPCSyncIO);
                HRESULT* errors = nullptr;
                hr = !io ? E_NOINTERFACE : io->Write(count, handles.data(), values.data(), &errors);
                if (SUCCEEDED(hr))
                    WriteErrors(w, count, errors);
            }
            for (VARIANT& v : values)
                VariantClear(&v);
            return hr;
        }
        case Method::AsyncRead: {
            std::vector<OPCHANDLE> handles;
            if (!ReadHandles(r, handles))
                return E_INVALIDARG;
            // Follows the handle list in the frame, so the reader has to be checked again after
            // ReadHandles has already succeeded.
            const DWORD transaction = r.U32();
            if (!r.Ok())
                return E_INVALIDARG;
            auto io = Ask<OPC_IF::IOPCAsyncIO2>(object, OPC_IF::IID_IOPCAsyncIO2);
            if (!io)
                return E_NOINTERFACE;
            DWORD cancelId = 0;
            HRESULT* errors = nullptr;
            const DWORD count = static_cast<DWORD>(handles.size());
            const HRESULT hr = io->Read(count, handles.data(), transaction, &cancelId, &errors);
            if (FAILED(hr))
                return hr;
            // Only the cancel id and the per-item errors are answered here. The values come later
            // through the forwarder set up by Advise, and since it may run on another thread, the
            // callback frame can reach the client before this answer.
            w.U32(cancelId);
            WriteErrors(w, count, errors);
            return hr;
        }
        case Method::Advise: {
            auto container = Ask<IConnectionPointContainer>(object, IID_IConnectionPointContainer);
            if (!container)
                return E_NOINTERFACE;
            CComPtr<IConnectionPoint> point;
            HRESULT hr = container->FindConnectionPoint(OPC_IF::IID_IOPCDataCallback, &point);
            if (FAILED(hr))
                return hr;
            CComPtr<OPC_IF::IOPCDataCallback> forwarder;
            // Attach takes over the reference the new object starts with; a plain assignment would
            // add a second one and leak the forwarder. The local reference ends with this case,
            // and the connection point holds its own while advised.
            forwarder.Attach(new HostForwarder(m_link, object));
            DWORD cookie = 0;
            hr = point->Advise(forwarder, &cookie);
            if (FAILED(hr))
                return hr;
            // Keeps the connection point along with the cookie, because the cookie means something
            // only to the point that issued it.
            m_advises[object] = {point, cookie};
            w.U32(cookie);
            return hr;
        }
        case Method::Unadvise: {
            const DWORD cookie = r.U32();
            const auto it = m_advises.find(object);
            // The cookie must match the one stored for this object, so a stale or mixed-up value
            // cannot end another advise.
            if (!r.Ok() || it == m_advises.end() || it->second.second != cookie)
                return CONNECT_E_NOCONNECTION;
            const HRESULT hr = it->second.first->Unadvise(cookie);
            // Dropped even if the server reported an error, so Cleanup does not try the same
            // cookie again.
            m_advises.erase(it);
            return hr;
        }
        case Method::ReleaseObject: {
            // The advise goes first, so callbacks stop before the client's id is forgotten. An
            // unknown id still gives S_OK. The entry in m_groupHandles stays, so a group that was
            // released but not removed is removed when the session ends.
            if (const auto it = m_advises.find(object); it != m_advises.end()) {
                it->second.first->Unadvise(it->second.second);
                m_advises.erase(it);
            }
            m_objects.erase(object);
            return S_OK;
        }
        case Method::BindDomain: {
            const std::u16string item = r.Text();
            IID iid{};
            // The interface id arrives field by field, 4 + 2 + 2 + 8 bytes, rather than as a raw
            // copy of the struct.
            iid.Data1 = r.U32();
            iid.Data2 = r.U16();
            iid.Data3 = r.U16();
            for (BYTE& b : iid.Data4)
                b = r.U8();
            if (!r.Ok() || item.empty())
                return E_INVALIDARG;
            CComPtr<IUnknown> domain;
            const HRESULT hr = m_server->QueryInterface(iid, reinterpret_cast<void**>(&domain));
            if (FAILED(hr))
                return hr;
            // Drawn from the same counter as group ids, so ReleaseObject and Ask treat both kinds
            // of object alike.
            const uint32_t id = m_nextObject++;
            m_objects[id] = domain;
            w.U32(id);
            return hr;
        }
        case Method::MapFile: {
            const std::u16string ncFile = r.Text();
            const std::u16string target = r.Text();
            const BYTE area = r.U8();
            const BYTE block = r.U8();
            const LONG mode = r.I32();
            const std::u16string prefix = r.Text();
            if (!r.Ok())
                return E_INVALIDARG;
            auto domain = Ask<OPC_IF::IMCDomain>(object, OPC_IF::IID_IMCDomain);
            if (!domain)
                return E_NOINTERFACE;
            // The interface takes BSTRs, which carry their length, so they are copied from data
            // and size. They are input arguments and remain ours to free after the call, whatever
            // it returns.
            BSTR a = SysAllocStringLen(ncFile.data(), static_cast<UINT>(ncFile.size()));
            BSTR b = SysAllocStringLen(target.data(), static_cast<UINT>(target.size()));
            BSTR c = SysAllocStringLen(prefix.data(), static_cast<UINT>(prefix.size()));
            const HRESULT hr = domain->MapFile(a, b, area, block, mode, c);
            SysFreeString(a);
            SysFreeString(b);
            SysFreeString(c);
            return hr;
        }
        }
        // Reached for a method number that matches no case; the connection stays usable.
        return E_NOTIMPL;
    }

    // The order matters: advises end first so that no callbacks are requested for groups being
    // torn down, then the groups go, and the object references last.
    void Cleanup()
    {
        for (auto& entry : m_advises)
            entry.second.first->Unadvise(entry.second.second);
        m_advises.clear();
        for (const auto& entry : m_groupHandles)
            if (entry.second != 0)
                m_server->RemoveGroup(entry.second, TRUE);
        m_groupHandles.clear();
        m_objects.clear();
    }

    // Borrowed; ServerHost holds the reference.
    OPC_IF::IOPCServer* m_server;
    std::shared_ptr<HostLink> m_link;
    // Ids count upwards and are not reused after a release, so a late call with an old id does not
    // hit a newer object.
    uint32_t m_nextObject = 1;
    std::map<uint32_t, CComPtr<IUnknown>> m_objects;
    std::map<uint32_t, OPCHANDLE> m_groupHandles;  // groups this client added and did not remove
    std::map<uint32_t, std::pair<CComPtr<IConnectionPoint>, DWORD>> m_advises;
};

}  // namespace hostdetail

using hostdetail::HostSession;

class ServerHost::Impl {
public:
    explicit Impl(OPC_IF::IOPCServer* server) : m_server(server) {}

    // Returns false if the host is already listening, the path is empty or too long, or something
    // else occupies the path. The accept thread starts last, once the descriptors it reads are in
    // place.
    bool Listen(const std::string& path)
    {
        sockaddr_un address{};
        // Leaves room for the terminating zero, which comes from the zero-filled address: with
        // Linux's 108-byte sun_path the longest path is 107 characters.
        if (path.empty() || path.size() >= sizeof(address.sun_path) || m_listen >= 0)
            return false;
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        struct stat existing {};
        // Uses lstat so that a symbolic link is seen as itself and refused as a non-socket,
        // instead of being followed to its target.
        if (::lstat(path.c_str(), &existing) == 0) {
            // A socket that a live server still answers on is that server's: taking it over would
            // cut its clients off. Only a socket nobody listens on any more is replaced.
            if (!S_ISSOCK(existing.st_mode) || Answers(address))
                return false;
            ::unlink(path.c_str());
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        struct stat bound {};
        // The steps depend on their order. Connections are refused until listen, so limiting the
        // file to its owner beforehand means no client gets in under wider permissions. The lstat
        // records which file was bound, for Stop to compare. The pipe comes last, so on failure
        // only fd has to be closed.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::lstat(path.c_str(), &bound) != 0 ||
            ::listen(fd, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
            ::close(fd);
            return false;
        }
        m_listen = fd;
        m_path = path;
        m_boundDevice = bound.st_dev;
        m_boundInode = bound.st_ino;
        m_acceptor = std::thread([this] { AcceptLoop(); });
        return true;
    }

    // Does nothing unless listening, so it can be called again, and the destructor does call it.
    // Afterwards Listen may be used once more. It must not run on a session's own thread, because
    // that thread would have to join itself.
    void Stop()
    {
        if (m_listen < 0)
            return;
        // The byte's value does not matter; the readable pipe end wakes the poll in AcceptLoop,
        // which otherwise waits without a time limit.
        const char byte = 0;
        (void)!::write(m_wake[1], &byte, 1);
        // Joined before the sessions are touched, so no new session or thread can be added behind
        // the loops below.
        m_acceptor.join();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto& session : m_sessions)
                session->Shutdown();
        }
        // Each session leaves Run once its socket is shut down and any call in progress has
        // returned, so a slow server call delays Stop.
        for (std::thread& t : m_threads)
            t.join();
        m_threads.clear();
        // Drops the last references, and the session destructors close the client sockets. This
        // must wait until the threads have been joined.
        m_sessions.clear();
        ::close(m_listen);
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        m_listen = -1;
        // The path is removed only while it is still this host's socket: a server started after
        // this one took it over may be serving there now.
        struct stat current {};
        // Device and inode together identify a file, so a new socket created under the same name
        // does not match.
        if (::lstat(m_path.c_str(), &current) == 0 && current.st_dev == m_boundDevice && current.st_ino == m_boundInode)
            ::unlink(m_path.c_str());
    }

    const std::string& Path() const { return m_path; }

    // Whether a server accepts connections at the address.
    static bool Answers(const sockaddr_un& address)
    {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            return false;
        // The probe counts as a real connection for the server being asked: a session starts
        // there, reads end of stream at once and finishes.
        const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(probe);
        return answered;
    }
    OPC_IF::IOPCServer* Server() const { return m_server; }

private:
    void AcceptLoop()
    {
        for (;;) {
            // Rebuilt on each pass, so revents starts at zero.
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Checked before accepting, so a stop request wins over clients that are still
            // waiting.
            if (fds[1].revents != 0)
                return;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // Shared between the list, through which Stop reaches the session, and its thread, so
            // the object exists for as long as Run is using it.
            auto session = std::make_shared<HostSession>(m_server, client);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sessions.push_back(session);
            m_threads.emplace_back([session] { session->Run(); });
        }
    }

    OPC_IF::IOPCServer* m_server;
    // Also serves as the state flag: negative means not listening.
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    std::string m_path;
    // Identity of the socket file as bound by Listen, compared by Stop before it unlinks the path.
    dev_t m_boundDevice = 0;
    ino_t m_boundInode = 0;
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<HostSession>> m_sessions;
    std::vector<std::thread> m_threads;
};

// Holds one reference on the server for the host's lifetime, since the sessions use it through
// plain pointers. Null is tolerated here and in the destructor.
ServerHost::ServerHost(OPC_IF::IOPCServer* server) : m_impl(std::make_unique<Impl>(server))
{
    if (server != nullptr)
        server->AddRef();
}

ServerHost::~ServerHost()
{
    // Must come before the release: the session threads call the server, and their cleanup still
    // removes groups from it.
    m_impl->Stop();
    if (m_impl->Server() != nullptr)
        m_impl->Server()->Release();
}

bool ServerHost::Listen(const std::string& socketPath)
{
    return m_impl->Listen(socketPath);
}
void ServerHost::Stop()
{
    m_impl->Stop();
}
const std::string& ServerHost::SocketPath() const
{
    return m_impl->Path();
}

std::string RuntimeSocketPath(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    // Only an absolute path is accepted; an unset, empty or relative variable falls back to a
    // folder per user. With user id 1000 and name "a.sock" the fallback gives
    // "/tmp/kv-runtime-1000/a.sock".
    if (runtime != nullptr && runtime[0] == '/') {
        folder = runtime;
    } else {
        folder = "/tmp/kv-runtime-" + std::to_string(::getuid());
        ::mkdir(folder.c_str(), S_IRWXU);
    }
    return folder + "/" + name;
}

namespace {

// Creates the key or opens an existing one and sets its default value, so registering again
// overwrites the old text.
bool HostWriteKey(const std::string& path, const std::string& text)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                       &key, nullptr) != ERROR_SUCCESS)
        return false;
    // The null name selects the key's default value. REG_SZ sizes include the terminating zero, so
    // "abc" is stored as 4 bytes.
    const LONG result = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

// Links both directions, program id to class id and back, and stores the socket path under
// LocalServer32, where COM on Windows keeps a command line. The writes stop at the first failure,
// and the result is true only if all of them succeeded.
bool RegisterLocalServer(const std::string& progId, REFCLSID clsid, const std::string& socketPath)
{
    const std::string id = GuidToString(clsid);
    return HostWriteKey(progId, progId) && HostWriteKey(progId + "\\CLSID", id) &&
           HostWriteKey("CLSID\\" + id, progId) && HostWriteKey("CLSID\\" + id + "\\ProgID", progId) &&
           HostWriteKey("CLSID\\" + id + "\\LocalServer32", socketPath);
}

}  // namespace platform::opc
