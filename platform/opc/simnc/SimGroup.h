// One group of the simulated NC's server: its items (server handle -> path, client handle,
// requested type, the table version last sent), its rate and the connection point for the
// client's IOPCDataCallback. Item calls run on the host's threads under the server's lock;
// Collect runs on the server's ticker under that lock and the deliveries are fired outside it.
// Owner: SimServer (one reference), the host (one per client holding the group).
#pragma once

#include "platform/opc/DataCallbackPoint.h"
#include "platform/opc/OpcInterfaces.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace simnc {

class SimServer;

// One data callback to fire: values already converted to the items' requested types.
struct SimDelivery {
    bool readComplete = false;
    DWORD transaction = 0;
    OPC_IF::OPCHANDLE group = 0;
    std::vector<OPC_IF::OPCHANDLE> clients;
    std::vector<VARIANT> values;  // owned
    std::vector<WORD> qualities;
    std::vector<FILETIME> times;
    std::vector<HRESULT> errors;
    SimDelivery() = default;
    SimDelivery(SimDelivery&& other) noexcept;
    SimDelivery& operator=(SimDelivery&&) = delete;
    SimDelivery(const SimDelivery&) = delete;
    ~SimDelivery();
};

class SimGroup final : public OPC_IF::IOPCItemMgt,
                       public OPC_IF::IOPCSyncIO,
                       public OPC_IF::IOPCAsyncIO2,
                       public IConnectionPointContainer {
public:
    SimGroup(SimServer& server, OPC_IF::OPCHANDLE handle, OPC_IF::OPCHANDLE clientGroup, DWORD rate, bool active);
    SimGroup(const SimGroup&) = delete;
    SimGroup& operator=(const SimGroup&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override;

    HRESULT ValidateItems(DWORD count, OPC_IF::OPCITEMDEF* items, BOOL blobUpdate, OPC_IF::OPCITEMRESULT** results,
                          HRESULT** errors) override;
    HRESULT AddItems(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results,
                     HRESULT** errors) override;
    HRESULT RemoveItems(DWORD count, OPC_IF::OPCHANDLE* serverItems, HRESULT** errors) override;
    HRESULT Read(OPC_IF::OPCDATASOURCE source, DWORD count, OPC_IF::OPCHANDLE* serverItems,
                 OPC_IF::OPCITEMSTATE** values, HRESULT** errors) override;
    HRESULT Write(DWORD count, OPC_IF::OPCHANDLE* serverItems, VARIANT* values, HRESULT** errors) override;
    HRESULT Read(DWORD count, OPC_IF::OPCHANDLE* serverItems, DWORD transaction, DWORD* cancelId,
                 HRESULT** errors) override;
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // Ticker, under the server's lock: the changes due at `now` (change-only, at the group's
    // rate, only while a client is advised) and the completed asynchronous reads.
    void Collect(std::chrono::steady_clock::time_point now, std::vector<SimDelivery>& out);
    // Fires a delivery to the advised clients (ticker, outside the lock).
    void Fire(SimDelivery& delivery);
    // How many of the group's items name the path (under the server's lock).
    int CountItems(const std::string& path) const;
    // The server is going: no more table access, no more sinks.
    void Detach();

private:
    struct Item {
        std::string path;
        OPC_IF::OPCHANDLE client = 0;
        VARTYPE requested = VT_EMPTY;
        uint64_t sent = 0;  // table version last delivered
    };
    struct PendingRead {
        DWORD transaction;
        std::vector<OPC_IF::OPCHANDLE> handles;
    };
    ~SimGroup() = default;
    HRESULT Items(DWORD count, OPC_IF::OPCITEMDEF* items, OPC_IF::OPCITEMRESULT** results, HRESULT** errors, bool add);
    // The item's current value in its requested type; the per-item error.
    HRESULT ItemValue(const Item& item, VARIANT* value, WORD* quality, FILETIME* time, uint64_t* version) const;
    void Append(SimDelivery& delivery, const Item& item);

    std::atomic<ULONG> m_count{1};
    SimServer* m_server;
    const OPC_IF::OPCHANDLE m_handle;
    const OPC_IF::OPCHANDLE m_clientGroup;
    const DWORD m_rate;
    const bool m_active;
    std::chrono::steady_clock::time_point m_due;
    std::map<OPC_IF::OPCHANDLE, Item> m_items;
    OPC_IF::OPCHANDLE m_nextItem = 0;
    std::vector<PendingRead> m_reads;
    DWORD m_nextCancel = 0;
    platform::opc::DataCallbackPoint m_point;
};

// Converts `value` to `requested` (VT_EMPTY: as it is) into `out` (VariantInit'ed): S_OK,
// OPC_E_RANGE when it does not fit, OPC_E_BADTYPE when there is no such conversion.
HRESULT SimConvert(const VARIANT& value, VARTYPE requested, VARIANT* out);
// A value as "<type number>:<text>" ("3:12" for I4 12, "8:{1|2}" for a text).
std::string SimShown(const VARIANT& value);

}  // namespace simnc
