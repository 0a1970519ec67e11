// The connection point of a server-side OPC group through which clients advise their
// IOPCDataCallback. Its references are the owner's. Advise, Unadvise and Sinks may be called
// from any thread (the point is locked); callers fire on a snapshot outside the lock.
#pragma once

#include "platform/opc/OpcInterfaces.h"

#include <mutex>
#include <utility>
#include <vector>

namespace platform::opc {

class PLATFORM_API DataCallbackPoint final : public IConnectionPoint {
public:
    explicit DataCallbackPoint(IConnectionPointContainer* owner) : m_owner(owner) {}
    ~DataCallbackPoint();
    DataCallbackPoint(const DataCallbackPoint&) = delete;
    DataCallbackPoint& operator=(const DataCallbackPoint&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return m_owner->AddRef(); }
    ULONG Release() override { return m_owner->Release(); }
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    // CONNECT_E_CANNOTCONNECT for a sink that is no IOPCDataCallback.
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // The sinks connected now, each with a reference of the returned pointers.
    std::vector<CComPtr<OPC_IF::IOPCDataCallback>> Sinks() const;
    bool HasSinks() const;
    void UnadviseAll();

private:
    IConnectionPointContainer* m_owner;
    mutable std::mutex m_mutex;
    std::vector<std::pair<DWORD, OPC_IF::IOPCDataCallback*>> m_sinks;  // one reference each
    DWORD m_nextCookie = 1;
};

}  // namespace platform::opc
