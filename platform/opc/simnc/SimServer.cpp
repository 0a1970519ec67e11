/*
 * Holds the item table and the groups under one mutex and delivers changes from a ticker thread. A
 * setter only updates its entry and raises the version; the ticker wakes about every 5 ms,
 * collects what each group has due, then fires it with the mutex released. The map owns one
 * reference to each group, and the ticker takes another for each delivery in hand. Shutdown joins
 * the ticker before it lets the groups go.
 */
#include "platform/opc/simnc/SimServer.h"

#include "platform/opc/simnc/SimGroup.h"

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <cstring>

namespace simnc {

namespace {

// The ticker's step: fine enough for 10 ms groups.
constexpr auto kSimTickStep = std::chrono::milliseconds(5);

// Types must match too, so an I4 of 1 and an R8 of 1.0 differ. Strings are compared by content
// because equal texts have different pointers; other values are compared bit by bit, so 0.0 and
// -0.0 differ.
bool SimSameValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    if (a.vt == VT_BSTR)
        return platform::BstrView(a.bstrVal) == platform::BstrView(b.bstrVal);
    return std::memcmp(&a.llVal, &b.llVal, sizeof(a.llVal)) == 0;
}

}  // namespace

SimServer::SimServer(DWORD minRate) : m_minRate(minRate)
{
    // The thread uses the mutex, the maps and m_stop at once; m_ticker is declared last, so they
    // are all constructed by now.
    m_ticker = std::thread([this] { Tick(); });
}

SimServer::~SimServer()
{
    // Repeating Shutdown does no harm: the ticker is no longer joinable and the group map is
    // empty.
    Shutdown();
    for (auto& [path, entry] : m_table)
        VariantClear(&entry.value);
}

void SimServer::Shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_stop.notify_all();
    if (m_ticker.joinable())
        m_ticker.join();
    std::map<OPC_IF::OPCHANDLE, SimGroup*> groups;
    {
        // AddGroup tests m_stopping under this same lock, so a group is either in the map by now
        // or refused. The groups are detached under the lock but released after it, so a group's
        // destruction does not run with m_mutex held.
        std::lock_guard<std::mutex> lock(m_mutex);
        groups.swap(m_groups);
        for (auto& entry : groups)
            entry.second->Detach();
    }
    for (auto& entry : groups)
        entry.second->Release();
}

HRESULT SimServer::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The two bases have different addresses, so each interface needs its own cast. IUnknown goes
    // through IOPCServer each time, because COM clients compare IUnknown pointers to tell objects
    // apart.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, OPC_IF::IID_IOPCServer))
        *object = static_cast<OPC_IF::IOPCServer*>(this);
    else if (IsEqualIID(iid, OPC_IF::IID_IMCDomain))
        *object = static_cast<OPC_IF::IMCDomain*>(this);
    else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG SimServer::AddRef()
{
    return m_count.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG SimServer::Release()
{
    // The result is kept in a local because the object may be gone after the delete.
    // Acquire-release order makes the other threads' last writes visible to the one that deletes.
    const ULONG left = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

HRESULT SimServer::AddGroup(LPCWSTR, BOOL active, DWORD requestedUpdateRate, OPC_IF::OPCHANDLE clientGroup, LONG*,
                            FLOAT*, DWORD, OPC_IF::OPCHANDLE* serverGroup, DWORD* revisedUpdateRate, REFIID iid,
                            IUnknown** unknown)
{
    if (serverGroup == nullptr || revisedUpdateRate == nullptr || unknown == nullptr)
        return E_INVALIDARG;
    *unknown = nullptr;
    // With a minimum of 100, a request for 50 gets 100 and the success code OPC_S_UNSUPPORTEDRATE;
    // a request for 200 stays 200 with S_OK.
    const DWORD revised = requestedUpdateRate < m_minRate ? m_minRate : requestedUpdateRate;
    SimGroup* group = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return E_FAIL;
        // The counter is raised before use, so the first handle is 1.
        group = new SimGroup(*this, ++m_nextGroup, clientGroup, revised, active != FALSE);
        m_groups[m_nextGroup] = group;
        *serverGroup = m_nextGroup;
    }
    *revisedUpdateRate = revised;
    const HRESULT hr = group->QueryInterface(iid, reinterpret_cast<void**>(unknown));
    if (FAILED(hr)) {
        // The caller got no interface to release, so the group just entered is taken out again.
        RemoveGroup(*serverGroup, TRUE);
        return hr;
    }
    return revised != requestedUpdateRate ? OPC_S_UNSUPPORTEDRATE : S_OK;
}

// The force flag is ignored. A delivery the ticker has already collected is still handed to Fire
// afterwards, on the ticker's own reference.
HRESULT SimServer::RemoveGroup(OPC_IF::OPCHANDLE serverGroup, BOOL)
{
    SimGroup* group = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_groups.find(serverGroup);
        if (it == m_groups.end())
            return E_INVALIDARG;
        group = it->second;
        m_groups.erase(it);
    }
    group->Release();
    return S_OK;
}

HRESULT SimServer::MapFile(BSTR ncFile, BSTR, BYTE, BYTE, LONG, BSTR)
{
    const std::string file = platform::BstrToUtf8(ncFile);
    if (file.empty())
        return E_INVALIDARG;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapped.push_back(file);
    return S_OK;
}

std::vector<std::string> SimServer::MappedFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapped;
}

bool SimServer::Get(const std::string& path, VARIANT* value) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Entry* entry = Find(path);
    if (entry == nullptr)
        return false;
    // Whatever value held before is overwritten, not freed. A failing path still yields its last
    // value, or VT_EMPTY if it was never set.
    VariantInit(value);
    return SUCCEEDED(VariantCopy(value, &entry->value));
}

std::vector<SimWrite> SimServer::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

int SimServer::ItemCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& [handle, group] : m_groups)
        count += group->CountItems(path);
    return count;
}

int SimServer::GroupCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_groups.size());
}

// Takes no lock because its callers already hold m_mutex, which is not recursive. The entry may be
// read only while that lock is held.
const SimServer::Entry* SimServer::Find(const std::string& path) const
{
    const auto it = m_table.find(path);
    return it == m_table.end() ? nullptr : &it->second;
}

bool SimServer::Has(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_table.count(path) == 1;
}

void SimServer::Set(const std::string& path, const VARIANT& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto [it, added] = m_table.try_emplace(path);
    Entry& entry = it->second;
    // VariantCopy clears its target first, so a new entry must be a valid empty variant by then.
    if (added)
        VariantInit(&entry.value);
    // A failing path gets through even with an equal value, so that the failure is cleared. Set,
    // the same Set, Fail, then the same Set again leave the version at 1, 1, 2 and 3.
    if (!added && !entry.failed && SimSameValue(entry.value, value))
        return;
    VariantCopy(&entry.value, &value);
    entry.failed = false;
    entry.quality = OPC_QUALITY_GOOD;
    GetSystemTimeAsFileTime(&entry.time);
    ++entry.version;
}

// The old value and time stamp stay. An unknown path joins the table with an empty value, so Has
// is true for it.
void SimServer::Fail(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto [it, added] = m_table.try_emplace(path);
    if (added)
        VariantInit(&it->second.value);
    it->second.failed = true;
    it->second.quality = OPC_QUALITY_BAD;
    ++it->second.version;
}

void SimServer::SetChangeObserver(std::function<void(DWORD count)> observer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changeObserver = std::move(observer);
}

void SimServer::Tick()
{
    std::vector<std::pair<SimGroup*, SimDelivery>> due;
    std::vector<SimDelivery> collected;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        // The mutex is free during this wait, which is when setters and group calls get in.
        m_stop.wait_for(lock, kSimTickStep, [&] { return m_stopping; });
        if (m_stopping)
            break;
        const auto now = std::chrono::steady_clock::now();
        for (auto& [handle, group] : m_groups) {
            collected.clear();
            group->Collect(now, collected);
            for (SimDelivery& d : collected) {
                group->AddRef();  // kept while firing outside the lock
                due.emplace_back(group, std::move(d));
            }
        }
        if (due.empty())
            continue;
        // Client code reached from Fire may call back into the server, which would deadlock if
        // m_mutex were held. Shutdown's join waits until this batch is finished.
        lock.unlock();
        for (auto& [group, delivery] : due) {
            // The observer is read without m_mutex here, so it has to be in place before there are
            // groups. Completed asynchronous reads are not reported to it.
            if (m_changeObserver && !delivery.readComplete)
                m_changeObserver(static_cast<DWORD>(delivery.clients.size()));
            group->Fire(delivery);
            group->Release();
        }
        // The references are already given back, so a leftover entry would fire a group that may
        // no longer exist.
        due.clear();
        lock.lock();
    }
}

}  // namespace simnc
