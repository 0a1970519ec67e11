/*
 * Keeps a list of cookie and callback pairs behind one mutex. Advise stores the reference that the
 * sink's QueryInterface hands out, and Unadvise, UnadviseAll or the destructor gives it back.
 * Sinks copies the list under the lock into pointers with references of their own, so a callback
 * unadvised meanwhile stays alive for whoever holds the copy.
 */
#include "platform/opc/DataCallbackPoint.h"

namespace platform::opc {

DataCallbackPoint::~DataCallbackPoint()
{
    UnadviseAll();
}

HRESULT DataCallbackPoint::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IConnectionPoint*>(this);
    return S_OK;
}

HRESULT DataCallbackPoint::GetConnectionInterface(IID* iid)
{
    if (iid == nullptr)
        return E_POINTER;
    *iid = OPC_IF::IID_IOPCDataCallback;
    return S_OK;
}

HRESULT DataCallbackPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (container == nullptr)
        return E_POINTER;
    m_owner->AddRef();
    *container = m_owner;
    return S_OK;
}

HRESULT DataCallbackPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (sink == nullptr || cookie == nullptr)
        return E_POINTER;
    *cookie = 0;
    OPC_IF::IOPCDataCallback* callback = nullptr;
    if (FAILED(sink->QueryInterface(OPC_IF::IID_IOPCDataCallback, reinterpret_cast<void**>(&callback))))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> lock(m_mutex);
    *cookie = m_nextCookie++;
    // The raw pointer takes over the reference obtained above, so no Release follows. The same
    // sink advised twice gets two entries with separate cookies.
    m_sinks.emplace_back(*cookie, callback);
    return S_OK;
}

HRESULT DataCallbackPoint::Unadvise(DWORD cookie)
{
    OPC_IF::IOPCDataCallback* callback = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->first == cookie) {
                callback = it->second;
                m_sinks.erase(it);
                break;
            }
        }
    }
    if (callback == nullptr)
        return CONNECT_E_NOCONNECTION;
    // Releasing after the lock is gone matters because the last Release may run the sink's
    // destructor, and a call from there back into this point would deadlock on the non-recursive
    // mutex.
    callback->Release();
    return S_OK;
}

std::vector<CComPtr<OPC_IF::IOPCDataCallback>> DataCallbackPoint::Sinks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CComPtr<OPC_IF::IOPCDataCallback>> sinks;
    sinks.reserve(m_sinks.size());
    for (const auto& entry : m_sinks)
        sinks.emplace_back(entry.second);
    return sinks;
}

bool DataCallbackPoint::HasSinks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_sinks.empty();
}

void DataCallbackPoint::UnadviseAll()
{
    std::vector<std::pair<DWORD, OPC_IF::IOPCDataCallback*>> sinks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties the member list in one step, so an Unadvise arriving now finds no entry
        // and cannot release the same reference twice.
        sinks.swap(m_sinks);
    }
    for (auto& entry : sinks)
        entry.second->Release();
}

}  // namespace platform::opc
