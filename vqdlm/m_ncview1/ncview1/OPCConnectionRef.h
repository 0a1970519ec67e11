// COPCConnectionRef: one reference on the process's OPC connection (COPCConnection), taken at
// construction and dropped at destruction. The OPC data page lists it as a base before its OPC
// items, so that the connection exists before the items ask it for their group and outlives them.
// The last user of a connected connection disconnects it before letting it go (a connection that
// is destroyed while connected reports that as a fault).
// Thread: the page's user-interface thread. Owned by the page window it is a base of.
#pragma once

#include "vqdll/ncbridge/OPCConnection.h"

class COPCConnectionRef {
public:
    COPCConnectionRef(const COPCConnectionRef&) = delete;
    COPCConnectionRef& operator=(const COPCConnectionRef&) = delete;

protected:
    // `owner` names the reference in the connection's records; it must outlive this object.
    explicit COPCConnectionRef(const char* owner) : m_pOwner(owner), m_rConnection(COPCConnection::CreateInstance())
    {
        m_rConnection.AddRef(m_pOwner);
    }
    ~COPCConnectionRef()
    {
        if (m_rConnection.GetRefCount() == 1 && m_rConnection.IsConnected())
            m_rConnection.Disconnect();
        m_rConnection.Release(m_pOwner);
    }

    COPCConnection& OPCConnection() const { return m_rConnection; }

private:
    const char* m_pOwner;
    COPCConnection& m_rConnection;
};
