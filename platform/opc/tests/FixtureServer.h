// A small in-test OPC server for the transport tests: one group kind whose items are the paths
// of a fixed table, a gate that holds calls (for the time-out), a counter of calls that
// reached the server, and a domain object that records its mapping calls.
#pragma once

#include "platform/opc/DataCallbackPoint.h"
#include "platform/opc/OpcInterfaces.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/core/Unicode.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace opctest {

using OPC_IF::OPCHANDLE;

// Blocks calls while closed.
class Gate {
public:
    // Affects calls that reach Pass from now on; a call that has already passed runs on.
    void Close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    void Open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = false;
        }
        // Wakes every held call, after the lock is dropped so that the woken threads can take it
        // at once.
        m_opened.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is checked before the first wait, so an open gate does not block, and
        // again after each wake-up, so a gate closed again in the meantime keeps holding.
        m_opened.wait(lock, [&] { return !m_closed; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_closed = false;
};

// Lives on the heap only: the destructor is private and the last Release deletes the object. The
// gate and the call counter are references to the server's own, so the server must exist for as
// long as calls are made on the group.
class FixtureGroup final : public OPC_IF::IOPCItemMgt,
                           public OPC_IF::IOPCSyncIO,
                           public OPC_IF::IOPCAsyncIO2,
                           public IConnectionPointContainer {
public:
    FixtureGroup(OPCHANDLE handle, Gate& gate, std::atomic<int>& calls)
        : m_handle(handle), m_gate(gate), m_calls(calls), m_point(this)
    {
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // IUnknown is reached through the item interface each time. The class inherits it four
        // times over, and COM compares objects by this one pointer, so it must be the same for
        // every query.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, OPC_IF::IID_IOPCItemMgt))
            *object = static_cast<OPC_IF::IOPCItemMgt*>(this);
        else if (IsEqualIID(iid, OPC_IF::IID_IOPCSyncIO))
            *object = static_cast<OPC_IF::IOPCSyncIO*>(this);
        else if (IsEqualIID(iid, OPC_IF::IID_IOPCAsyncIO2))
            *object = static_cast<OPC_IF::IOPCAsyncIO2*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPointContainer))
            *object = static_cast<IConnectionPointContainer*>(this);
        else
            return (*object = nullptr), E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        // The count is kept in a local because the object may be gone by the time it is returned.
        const ULONG left = --m_count;
        if (left == 0)
            delete this;
        return left;
    }

    // Item table: "/ok/i4" (VT_I4 42), "/ok/text" (BSTR "S1"); any other path is unknown.
    HRESULT ValidateItems(DWORD count, OPC_IF::OPCITEMDEF* items, BOOL, OPC_IF::OPCITEMRESULT** results,
                          HRESULT** errors) override
    {
        return Items(count, items, results, errors, false);
    }
    HRESULT AddItems(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results, HRESULT** errors) override
    {
        return Items(count, items, results, errors, true);
    }
    // A handle is valid only while it is in m_clients. Naming the same handle twice in one call
    // therefore gives S_OK for the first and OPC_E_INVALIDHANDLE for the second, and S_FALSE for
    // the whole call.
    HRESULT RemoveItems(DWORD count, OPCHANDLE* handles, HRESULT** errors) override
    {
        Enter();
        std::lock_guard<std::mutex> lock(m_mutex);
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(sizeof(HRESULT) * count));
        HRESULT hr = S_OK;
        for (DWORD i = 0; i < count; ++i) {
            (*errors)[i] = m_clients.erase(handles[i]) == 1 ? S_OK : OPC_E_INVALIDHANDLE;
            if ((*errors)[i] != S_OK)
                hr = S_FALSE;
        }
        return hr;
    }
    // Unknown handles fail one by one and turn the result into S_FALSE, while the other items are
    // still filled in. The data source is ignored.
    HRESULT Read(OPC_IF::OPCDATASOURCE, DWORD count, OPCHANDLE* handles, OPC_IF::OPCITEMSTATE** values,
                 HRESULT** errors) override
    {
        Enter();
        std::lock_guard<std::mutex> lock(m_mutex);
        *values = static_cast<OPC_IF::OPCITEMSTATE*>(CoTaskMemAlloc(sizeof(OPC_IF::OPCITEMSTATE) * count));
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(sizeof(HRESULT) * count));
        HRESULT hr = S_OK;
        for (DWORD i = 0; i < count; ++i) {
            OPC_IF::OPCITEMSTATE& s = (*values)[i];
            s = OPC_IF::OPCITEMSTATE{};
            // Done before the handle is looked up, so that the caller can clear the value of a
            // failed item too.
            VariantInit(&s.vDataValue);
            const auto it = m_clients.find(handles[i]);
            (*errors)[i] = it == m_clients.end() ? OPC_E_INVALIDHANDLE : S_OK;
            if (it == m_clients.end()) {
                hr = S_FALSE;
                continue;
            }
            s.hClient = it->second;
            s.wQuality = OPC_QUALITY_GOOD;
            // A fixed time, different from the one Fire sends, so that a test can compare it
            // exactly and tell a read from a callback.
            s.ftTimeStamp = FILETIME{7, 9};
            Value(handles[i], &s.vDataValue);
        }
        return hr;
    }
    // Only handle 1 with a VT_I4 is accepted. The value is kept for Written and does not change
    // what is read: after writing 7, a read still gives 42.
    HRESULT Write(DWORD count, OPCHANDLE* handles, VARIANT* values, HRESULT** errors) override
    {
        Enter();
        std::lock_guard<std::mutex> lock(m_mutex);
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(sizeof(HRESULT) * count));
        for (DWORD i = 0; i < count; ++i) {
            (*errors)[i] = handles[i] == 1 && values[i].vt == VT_I4 ? S_OK : OPC_E_BADTYPE;
            if ((*errors)[i] == S_OK)
                written = values[i].lVal;
        }
        return S_OK;
    }
    // The completion is sent before this call returns, on the same thread. The mutex is not taken
    // here, because Fire takes it itself and a std::mutex cannot be locked twice by one thread. An
    // unknown handle gets S_OK here and its error only in the completion.
    HRESULT Read(DWORD count, OPCHANDLE* handles, DWORD transaction, DWORD* cancelId, HRESULT** errors) override
    {
        Enter();
        *cancelId = 5;
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(sizeof(HRESULT) * count));
        for (DWORD i = 0; i < count; ++i)
            (*errors)[i] = S_OK;
        Fire(transaction, count, handles, true);
        return S_OK;
    }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        if (!IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback))
            return CONNECT_E_NOCONNECTION;
        // The caller receives a reference of its own and has to release it.
        m_point.AddRef();
        *point = &m_point;
        return S_OK;
    }

    // Sends a data change of the items `handles` (their current values) to every sink.
    void Fire(DWORD transaction, DWORD count, const OPCHANDLE* handles, bool readComplete)
    {
        std::vector<OPCHANDLE> clients(count);
        std::vector<VARIANT> values(count);
        std::vector<WORD> qualities(count, OPC_QUALITY_GOOD);
        std::vector<FILETIME> times(count, FILETIME{1, 2});
        std::vector<HRESULT> errors(count, S_OK);
        // Guards only the lookup in m_clients. It is released before the sinks are called, so a
        // sink may call back into the group without a deadlock.
        std::unique_lock<std::mutex> lock(m_mutex);
        for (DWORD i = 0; i < count; ++i) {
            VariantInit(&values[i]);
            const auto it = m_clients.find(handles[i]);
            // An item that is not in the group is still sent, with client handle 0 and an error,
            // so the arrays keep the length and order of the handles.
            clients[i] = it == m_clients.end() ? 0 : it->second;
            if (it == m_clients.end())
                errors[i] = OPC_E_INVALIDHANDLE;
            Value(handles[i], &values[i]);
        }
        lock.unlock();
        for (auto& sink : m_point.Sinks()) {
            if (readComplete)
                sink->OnReadComplete(transaction, m_handle, S_OK, S_OK, count, clients.data(), values.data(),
                                     qualities.data(), times.data(), errors.data());
            else
                sink->OnDataChange(transaction, m_handle, S_OK, S_OK, count, clients.data(), values.data(),
                                   qualities.data(), times.data(), errors.data());
        }
        // The values stay the group's own during the callbacks and are freed once all the sinks
        // have had them.
        for (VARIANT& v : values)
            VariantClear(&v);
    }
    bool Advised() const { return m_point.HasSinks(); }

    LONG Written()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return written;
    }

private:
    ~FixtureGroup() = default;
    // Counts before waiting, so a call held at the gate is already visible in the counter. Callers
    // run this before they lock m_mutex; otherwise a held call would also block Written and Fire.
    void Enter()
    {
        ++m_calls;
        m_gate.Pass();
    }
    // Leaves the variant untouched for other handles, so it must have been initialised before. The
    // BSTR is newly allocated for each call and belongs to whoever holds the variant.
    static void Value(OPCHANDLE handle, VARIANT* v)
    {
        if (handle == 1) {
            v->vt = VT_I4;
            v->lVal = 42;
        } else if (handle == 2) {
            v->vt = VT_BSTR;
            v->bstrVal = platform::BstrFromUtf8("S1");
        }
    }
    // Validating and adding share the lookup and the errors; only adding returns a server handle
    // and remembers the client handle. Validating "/ok/text" gives S_OK with type VT_BSTR and
    // handle 0, adding it gives handle 2, and an unknown path makes the whole call S_FALSE.
    HRESULT Items(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results, HRESULT** errors, bool add)
    {
        Enter();
        std::lock_guard<std::mutex> lock(m_mutex);
        *results = static_cast<OPC_IF::OPCITEMRESULT*>(CoTaskMemAlloc(sizeof(OPC_IF::OPCITEMRESULT) * count));
        *errors = static_cast<HRESULT*>(CoTaskMemAlloc(sizeof(HRESULT) * count));
        HRESULT hr = S_OK;
        for (DWORD i = 0; i < count; ++i) {
            const std::string path = platform::Utf16ToUtf8(items[i].szItemID);
            // The handle follows from the path alone, so adding "/ok/i4" twice gives 1 both times
            // and the later client handle replaces the earlier one.
            const OPCHANDLE handle = path == "/ok/i4" ? 1 : path == "/ok/text" ? 2 : 0;
            (*results)[i] = OPC_IF::OPCITEMRESULT{};
            (*results)[i].hServer = add ? handle : 0;
            (*results)[i].vtCanonicalDataType = handle == 1 ? VT_I4 : VT_BSTR;
            (*errors)[i] = handle == 0 ? OPC_E_UNKNOWNITEMID : S_OK;
            if (handle == 0)
                hr = S_FALSE;
            if (add && handle != 0)
                m_clients[handle] = items[i].hClient;
        }
        return hr;
    }

    // Starts at one: that first reference belongs to the server's group map.
    std::atomic<ULONG> m_count{1};
    OPCHANDLE m_handle;
    Gate& m_gate;
    std::atomic<int>& m_calls;
    platform::opc::DataCallbackPoint m_point;
    std::mutex m_mutex;
    std::map<OPCHANDLE, OPCHANDLE> m_clients;  // server handle -> client handle
    LONG written = 0;
};

// Both bases bring their own IUnknown methods, so the three overrides below send them to a single
// implementation and a single count, whichever interface a client holds.
class FixtureServer final : public platform::com::UnknownObject<OPC_IF::IOPCServer>, public OPC_IF::IMCDomain {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return platform::com::UnknownObject<OPC_IF::IOPCServer>::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return platform::com::UnknownObject<OPC_IF::IOPCServer>::AddRef(); }
    ULONG Release() override { return platform::com::UnknownObject<OPC_IF::IOPCServer>::Release(); }

    // Rates under 250 are raised: 100 becomes 250 with OPC_S_UNSUPPORTEDRATE, while 1000 stays and
    // gives S_OK.
    HRESULT AddGroup(LPCWSTR, BOOL, DWORD rate, OPCHANDLE, LONG*, FLOAT*, DWORD, OPCHANDLE* serverGroup, DWORD* revised,
                     REFIID iid, IUnknown** unknown) override
    {
        ++calls;
        gate.Pass();
        *revised = rate < 250 ? 250 : rate;
        // Locked only after the gate, so that the group lookups still work while an AddGroup is
        // being held.
        std::lock_guard<std::mutex> lock(m_mutex);
        *serverGroup = ++m_nextGroup;
        auto* group = new FixtureGroup(*serverGroup, gate, calls);
        m_groups[*serverGroup] = group;
        // Adds the client's reference to the one the map keeps, so the group lives until both are
        // released.
        const HRESULT hr = group->QueryInterface(iid, reinterpret_cast<void**>(unknown));
        return FAILED(hr) ? hr : (*revised != rate ? OPC_S_UNSUPPORTEDRATE : S_OK);
    }
    // Counted but not held at the gate, so it works while the gate is closed. It gives up the
    // server's reference only; a client that still holds the group can go on using it.
    HRESULT RemoveGroup(OPCHANDLE serverGroup, BOOL) override
    {
        ++calls;
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_groups.find(serverGroup);
        if (it == m_groups.end())
            return E_INVALIDARG;
        it->second->Release();
        m_groups.erase(it);
        return S_OK;
    }
    // Lends the pointer without adding a reference, so it is good only while the map or a client
    // keeps the group alive. An unknown or removed handle gives null.
    FixtureGroup* Group(OPCHANDLE handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_groups.find(handle);
        return it == m_groups.end() ? nullptr : it->second;
    }
    size_t GroupCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_groups.size();
    }
    // Neither counted nor held at the gate. The arguments are recorded even when an empty file
    // name is refused, so a test can see what arrived in both cases.
    HRESULT MapFile(BSTR ncFile, BSTR target, BYTE area, BYTE block, LONG mode, BSTR prefix) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The two bytes become decimal text: "a.nc", "b", 1, 2, 3 and an empty prefix give
        // "a.nc|b|1|2|3|".
        mapped = platform::BstrToUtf8(ncFile) + "|" + platform::BstrToUtf8(target) + "|" + std::to_string(area) + "|" +
                 std::to_string(block) + "|" + std::to_string(mode) + "|" + platform::BstrToUtf8(prefix);
        return platform::BstrToUtf8(ncFile).empty() ? E_INVALIDARG : S_OK;
    }
    std::string Mapped()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return mapped;
    }

    // Shared by reference with every group, so one Close holds the calls of all of them.
    Gate gate;
    std::atomic<int> calls{0};

private:
    ~FixtureServer() override
    {
        // Releases the groups that were never removed; RemoveGroup has taken the others out of the
        // map, so none is released twice.
        for (auto& entry : m_groups)
            entry.second->Release();
    }
    // Each cast picks the base that was asked for. The two bases lie at different addresses, so a
    // plain conversion of this to void* could not serve both.
    void* FindInterface(REFIID iid) override
    {
        if (IsEqualIID(iid, OPC_IF::IID_IOPCServer))
            return static_cast<OPC_IF::IOPCServer*>(this);
        if (IsEqualIID(iid, OPC_IF::IID_IMCDomain))
            return static_cast<OPC_IF::IMCDomain*>(this);
        return nullptr;
    }
    std::mutex m_mutex;
    // Incremented before use, so the first group gets 1, and the handle of a removed group is not
    // given to the next one.
    OPCHANDLE m_nextGroup = 0;
    std::map<OPCHANDLE, FixtureGroup*> m_groups;
    std::string mapped;
};

}  // namespace opctest
