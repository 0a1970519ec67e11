/*
 * Answers OPC item calls for one group out of the simulated server's value table and turns table
 * changes into data callbacks. Clients add items by path and get server handles, which the read,
 * write and remove calls then look up in the group's item map. Synchronous reads answer at once,
 * while asynchronous reads are only queued; Collect later turns them, and the changed items, into
 * deliveries that Fire hands to the advised sinks. The item map, the queue of reads and the table
 * entries are shared between client threads and the ticker, so they are touched only with the
 * server's lock held.
 */
#include "platform/opc/simnc/SimGroup.h"

#include "platform/opc/simnc/SimServer.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/core/Unicode.h"

#include <cstring>

namespace simnc {

namespace {

// The block is zeroed so that entries a loop skips still read as handle 0, VT_EMPTY or S_OK. A
// count of 0 still allocates one element, so a null result means only that memory ran out. The
// receiver frees the block with CoTaskMemFree.
template <typename T>
T* SimTaskArray(DWORD count)
{
    const size_t size = sizeof(T) * (count == 0 ? 1 : count);
    void* block = CoTaskMemAlloc(size);
    if (block != nullptr)
        std::memset(block, 0, size);
    return static_cast<T*>(block);
}

}  // namespace

SimDelivery::SimDelivery(SimDelivery&& other) noexcept
    : readComplete(other.readComplete), transaction(other.transaction), group(other.group),
      clients(std::move(other.clients)), values(std::move(other.values)), qualities(std::move(other.qualities)),
      times(std::move(other.times)), errors(std::move(other.errors))
{
    // The BSTRs now belong to this delivery; the source must hold no values, or its destructor
    // would free them a second time.
    other.values.clear();
}

SimDelivery::~SimDelivery()
{
    for (VARIANT& v : values)
        VariantClear(&v);
}

HRESULT SimConvert(const VARIANT& value, VARTYPE requested, VARIANT* out)
{
    if (requested == VT_EMPTY || requested == value.vt)
        return VariantCopy(out, &value);
    // For an I4 of 70000, a request for VT_I2 overflows and gives OPC_E_RANGE, while VT_R8
    // succeeds. A failure other than overflow, such as a text that is no number, counts as
    // OPC_E_BADTYPE.
    const HRESULT hr = VariantChangeType(out, &value, 0, requested);
    if (SUCCEEDED(hr))
        return S_OK;
    return hr == DISP_E_OVERFLOW ? OPC_E_RANGE : OPC_E_BADTYPE;
}

std::string SimShown(const VARIANT& value)
{
    VARIANT text;
    VariantInit(&text);
    std::string shown = std::to_string(value.vt) + ":";
    // A value with no text form keeps only its type number and the colon.
    if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        shown += platform::BstrToUtf8(text.bstrVal);
    VariantClear(&text);
    return shown;
}

// The reference count starts at 1, which is the creator's reference. The due time starts at now,
// so an active group's first changes do not wait a whole period.
SimGroup::SimGroup(SimServer& server, OPC_IF::OPCHANDLE handle, OPC_IF::OPCHANDLE clientGroup, DWORD rate, bool active)
    : m_server(&server), m_handle(handle), m_clientGroup(clientGroup), m_rate(rate), m_active(active),
      m_due(std::chrono::steady_clock::now()), m_point(this)
{
}

HRESULT SimGroup::QueryInterface(REFIID iid, void** object)
{
    return OPC_IF::QueryGroupInterface(this, iid, object);
}

ULONG SimGroup::Release()
{
    // Release ordering publishes this thread's writes and acquire ordering lets the last releaser
    // see those of the others before it deletes the group.
    const ULONG left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

// Once the server pointer is null, Collect returns without looking at the table.
void SimGroup::Detach()
{
    m_point.UnadviseAll();
    m_server = nullptr;
}

// The caller holds the server's lock, since the entry found is read in place. Quality stays bad
// unless the conversion succeeds too. Without a usable entry the time is left untouched, so
// callers pass one already zeroed; after a failed conversion it does carry the entry's time.
HRESULT SimGroup::ItemValue(const Item& item, VARIANT* value, WORD* quality, FILETIME* time, uint64_t* version) const
{
    const SimServer::Entry* entry = m_server == nullptr ? nullptr : m_server->Find(item.path);
    *quality = OPC_QUALITY_BAD;
    if (entry == nullptr || entry->failed)
        return E_FAIL;
    *time = entry->time;
    if (version != nullptr)
        *version = entry->version;
    const HRESULT hr = SimConvert(entry->value, item.requested, value);
    if (SUCCEEDED(hr))
        *quality = entry->quality;
    return hr;
}

// Shared by ValidateItems and AddItems, so both apply the same checks; validation stores nothing
// and leaves hServer at 0. One bad item does not stop the rest. Adding three items to a new group,
// the second with an unknown path, returns S_FALSE with hServer 1, 0 and 2.
HRESULT SimGroup::Items(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results, HRESULT** errors,
                        bool add)
{
    if (results == nullptr || errors == nullptr || (count > 0 && items == nullptr))
        return E_INVALIDARG;
    *results = SimTaskArray<OPC_IF::OPCITEMRESULT>(count);
    *errors = SimTaskArray<HRESULT>(count);
    // Either allocation may have failed alone. CoTaskMemFree accepts null, so both are freed, and
    // the outs are nulled so that the caller does not free them again.
    if (*results == nullptr || *errors == nullptr) {
        CoTaskMemFree(*results);
        CoTaskMemFree(*errors);
        *results = nullptr;
        *errors = nullptr;
        return E_OUTOFMEMORY;
    }
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    HRESULT all = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        const std::string path =
            items[i].szItemID == nullptr ? std::string() : platform::Utf16ToUtf8(items[i].szItemID);
        const SimServer::Entry* entry = m_server->Find(path);
        HRESULT error = S_OK;
        if (entry == nullptr || entry->failed) {
            error = path.empty() ? OPC_E_INVALIDITEMID : OPC_E_UNKNOWNITEMID;
        } else {
            // Only the verdict counts; the converted value is thrown away. An I4 item holding
            // 70000 can thus be added as VT_I2, and its reads give OPC_E_RANGE until the value
            // fits.
            VARIANT probe;
            VariantInit(&probe);
            // A type the value cannot become is refused; a value out of range only later.
            if (SimConvert(entry->value, items[i].vtRequestedDataType, &probe) == OPC_E_BADTYPE)
                error = OPC_E_BADTYPE;
            // The canonical type is reported for a refused type as well, so the client can learn
            // which type the item really has.
            VariantClear(&probe);
            (*results)[i].vtCanonicalDataType = entry->value.vt;
            (*results)[i].dwAccessRights = 3;  // readable and writable
        }
        (*errors)[i] = error;
        if (FAILED(error)) {
            all = S_FALSE;
            continue;
        }
        if (add) {
            // Counting up before use makes the first handle 1, which keeps 0 free to mean no item.
            // The version sent starts at 0, so the next due Collect sends the item if its entry
            // has any other version.
            const OPC_IF::OPCHANDLE handle = ++m_nextItem;
            m_items[handle] = Item{path, items[i].hClient, items[i].vtRequestedDataType, 0};
            (*results)[i].hServer = handle;
        }
    }
    return all;
}

HRESULT SimGroup::ValidateItems(DWORD count, OPC_IF::OPCITEMDEF* items, BOOL, OPC_IF::OPCITEMRESULT** results,
                                HRESULT** errors)
{
    return Items(count, items, results, errors, false);
}

HRESULT SimGroup::AddItems(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results, HRESULT** errors)
{
    return Items(count, items, results, errors, true);
}

HRESULT SimGroup::RemoveItems(DWORD count, OPC_IF::OPCHANDLE* serverItems, HRESULT** errors)
{
    if (errors == nullptr || (count > 0 && serverItems == nullptr))
        return E_INVALIDARG;
    *errors = SimTaskArray<HRESULT>(count);
    if (*errors == nullptr)
        return E_OUTOFMEMORY;
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    HRESULT all = S_OK;
    // A handle listed twice succeeds the first time and gives OPC_E_INVALIDHANDLE the second,
    // because the first pass has already erased it.
    for (DWORD i = 0; i < count; ++i) {
        (*errors)[i] = m_items.erase(serverItems[i]) == 1 ? S_OK : OPC_E_INVALIDHANDLE;
        if ((*errors)[i] != S_OK)
            all = S_FALSE;
    }
    return all;
}

HRESULT SimGroup::Read(OPC_IF::OPCDATASOURCE source, DWORD count, OPC_IF::OPCHANDLE* serverItems,
                       OPC_IF::OPCITEMSTATE** values, HRESULT** errors)
{
    if (values == nullptr || errors == nullptr || (count > 0 && serverItems == nullptr))
        return E_INVALIDARG;
    // The source is only checked for being valid; cache and device reads are both answered from
    // the same table.
    if (source != OPC_IF::OPC_DS_CACHE && source != OPC_IF::OPC_DS_DEVICE)
        return E_INVALIDARG;
    *values = SimTaskArray<OPC_IF::OPCITEMSTATE>(count);
    *errors = SimTaskArray<HRESULT>(count);
    if (*values == nullptr || *errors == nullptr) {
        CoTaskMemFree(*values);
        CoTaskMemFree(*errors);
        *values = nullptr;
        *errors = nullptr;
        return E_OUTOFMEMORY;
    }
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    HRESULT all = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        OPC_IF::OPCITEMSTATE& state = (*values)[i];
        VariantInit(&state.vDataValue);
        const auto it = m_items.find(serverItems[i]);
        if (it == m_items.end()) {
            (*errors)[i] = OPC_E_INVALIDHANDLE;
            all = S_FALSE;
            continue;
        }
        // Set before the value is fetched, so that the client can match a failed item to its own
        // handle too.
        state.hClient = it->second.client;
        (*errors)[i] = ItemValue(it->second, &state.vDataValue, &state.wQuality, &state.ftTimeStamp, nullptr);
        if (FAILED((*errors)[i]))
            all = S_FALSE;
    }
    return all;
}

// Each item is looked up and converted under the lock, which is given up before Set is called.
// Other threads can therefore get in between two items, and a write of several items is not one
// atomic step.
HRESULT SimGroup::Write(DWORD count, OPC_IF::OPCHANDLE* serverItems, VARIANT* values, HRESULT** errors)
{
    if (errors == nullptr || (count > 0 && (serverItems == nullptr || values == nullptr)))
        return E_INVALIDARG;
    *errors = SimTaskArray<HRESULT>(count);
    if (*errors == nullptr)
        return E_OUTOFMEMORY;
    HRESULT all = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        std::string path;
        VARIANT stored;
        VariantInit(&stored);
        HRESULT error = OPC_E_INVALIDHANDLE;
        {
            std::lock_guard<std::mutex> lock(m_server->m_mutex);
            const auto it = m_items.find(serverItems[i]);
            const SimServer::Entry* entry = it == m_items.end() ? nullptr : m_server->Find(it->second.path);
            if (it != m_items.end())
                error = entry == nullptr || entry->failed ? E_FAIL : S_OK;
            // The table keeps its type: the written value is converted to it.
            if (SUCCEEDED(error))
                error = SimConvert(values[i], entry->value.vt, &stored);
            // Copied while the lock is held, because the map iterator and the entry pointer must
            // not be used after it is given up.
            if (SUCCEEDED(error))
                path = it->second.path;
            // Records what the client sent, before conversion and even when the write is refused;
            // only unknown handles leave no record. An I4 12 written to an R8 entry is stored as
            // R8 but recorded as "3:12".
            if (it != m_items.end())
                m_server->m_writes.push_back({it->second.path, SimShown(values[i])});
        }
        if (SUCCEEDED(error))
            m_server->Set(path, stored);
        VariantClear(&stored);
        (*errors)[i] = error;
        if (FAILED(error))
            all = S_FALSE;
    }
    return all;
}

// An item added twice under the same path counts twice.
int SimGroup::CountItems(const std::string& path) const
{
    int count = 0;
    for (const auto& [handle, item] : m_items)
        count += item.path == path ? 1 : 0;
    return count;
}

// Only queues the request; the values are taken when Collect runs, so the client gets them as they
// are then, not as they were at the call. The transaction number comes back in OnReadComplete to
// match the answer to the request.
HRESULT SimGroup::Read(DWORD count, OPC_IF::OPCHANDLE* serverItems, DWORD transaction, DWORD* cancelId,
                       HRESULT** errors)
{
    if (cancelId == nullptr || errors == nullptr || count == 0 || serverItems == nullptr)
        return E_INVALIDARG;
    *errors = SimTaskArray<HRESULT>(count);
    if (*errors == nullptr)
        return E_OUTOFMEMORY;
    std::lock_guard<std::mutex> lock(m_server->m_mutex);
    if (!m_point.HasSinks()) {  // the values could go nowhere
        CoTaskMemFree(*errors);
        *errors = nullptr;
        return CONNECT_E_NOCONNECTION;
    }
    PendingRead read{transaction, {}};
    HRESULT all = S_OK;
    for (DWORD i = 0; i < count; ++i) {
        const bool known = m_items.count(serverItems[i]) == 1;
        (*errors)[i] = known ? S_OK : OPC_E_INVALIDHANDLE;
        if (known)
            read.handles.push_back(serverItems[i]);
        else
            all = S_FALSE;
    }
    *cancelId = ++m_nextCancel;
    // When no handle is known nothing is queued, so S_FALSE with an error for each item is then
    // the whole answer and no callback follows.
    if (!read.handles.empty())
        m_reads.push_back(std::move(read));
    return all;
}

HRESULT SimGroup::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (!IsEqualIID(iid, OPC_IF::IID_IOPCDataCallback))
        return CONNECT_E_NOCONNECTION;
    // This reference goes to the caller, who releases it.
    m_point.AddRef();
    *point = &m_point;
    return S_OK;
}

// Placeholders go into every array first, so that the arrays stay the same length and ItemValue
// can write into the last elements. A failing item is still delivered, with its error, bad quality
// and an empty value.
void SimGroup::Append(SimDelivery& delivery, const Item& item)
{
    delivery.clients.push_back(item.client);
    delivery.values.emplace_back();
    VariantInit(&delivery.values.back());
    delivery.qualities.push_back(OPC_QUALITY_BAD);
    delivery.times.push_back(FILETIME{});
    delivery.errors.push_back(
        ItemValue(item, &delivery.values.back(), &delivery.qualities.back(), &delivery.times.back(), nullptr));
}

void SimGroup::Collect(std::chrono::steady_clock::time_point now, std::vector<SimDelivery>& out)
{
    // Without a sink nothing is consumed: queued reads, the due time and the versions sent stay as
    // they are, so a client that advises later still gets the current values.
    if (m_server == nullptr || !m_point.HasSinks())
        return;
    for (PendingRead& read : m_reads) {
        SimDelivery delivery;
        delivery.readComplete = true;
        delivery.transaction = read.transaction;
        delivery.group = m_clientGroup;
        // Items removed since the request are left out. The delivery goes out even if none remain,
        // so the client still sees its transaction complete.
        for (OPC_IF::OPCHANDLE handle : read.handles)
            if (const auto it = m_items.find(handle); it != m_items.end())
                Append(delivery, it->second);
        out.push_back(std::move(delivery));
    }
    m_reads.clear();
    // Comes after the reads on purpose: they are answered for inactive groups and between periods
    // too.
    if (!m_active || now < m_due)
        return;
    // A rate of 0 becomes 1 ms; with a zero step the loop below would never end.
    const auto rate = std::chrono::milliseconds(m_rate == 0 ? 1 : m_rate);
    // Missed periods are skipped, not made up for, and the rhythm is kept. With a due time of 100
    // ms, a rate of 50 and now at 230, the next due time is 250 and one delivery covers the gap.
    while (m_due <= now)
        m_due += rate;
    SimDelivery changes;
    changes.group = m_clientGroup;
    for (auto& [handle, item] : m_items) {
        const SimServer::Entry* entry = m_server->Find(item.path);
        // A path missing from the table counts as version 0. An item that was sent before and then
        // lost its entry is thus reported once, with E_FAIL, and one that never had an entry stays
        // silent.
        const uint64_t version = entry == nullptr ? 0 : entry->version;
        if (version == item.sent)
            continue;
        item.sent = version;
        Append(changes, item);
    }
    if (!changes.clients.empty())
        out.push_back(std::move(changes));
}

// Must run without the server's lock: a sink may call back into the group, whose item calls lock
// the same non-recursive mutex. All sinks get the same arrays, which stay owned by the delivery
// and are valid only during the call. The two master codes are S_OK even when items failed, so
// failures show only in the per-item errors and qualities.
void SimGroup::Fire(SimDelivery& d)
{
    const DWORD count = static_cast<DWORD>(d.clients.size());
    for (auto& sink : m_point.Sinks()) {
        if (d.readComplete)
            sink->OnReadComplete(d.transaction, d.group, S_OK, S_OK, count, d.clients.data(), d.values.data(),
                                 d.qualities.data(), d.times.data(), d.errors.data());
        else
            sink->OnDataChange(0, d.group, S_OK, S_OK, count, d.clients.data(), d.values.data(), d.qualities.data(),
                               d.times.data(), d.errors.data());
    }
}

}  // namespace simnc
