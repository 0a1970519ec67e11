// Base::CIPHelpers: the machine's local IPv4 addresses as records for the adapter finder
// (GetAdapters, from the kernel's address table), and the search for an unused address in the
// network of a local address (GetFreeIPAddress), which probes candidates through a probe
// interface: the real probe asks the kernel's neighbour table, tests hand in a table.
// Static operations; any thread (the free-address search blocks its caller for up to 1000 ms
// per candidate). Logs through "KorvelBase".
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Base {

class CIPHelpers {
public:
    // One local IPv4 address.
    class CLocalNetworkAdapter {
    public:
        DWORD m_InterfaceIndex = 0;
        DWORD m_IsLoopback = 0;  // the interface is a software loopback interface
        DWORD m_IsDynamic = 0;   // the address was assigned dynamically (leased, not configured)
        CIPAddress m_Address;
        CIPAddress m_NetworkMask;
        CString m_Description;  // the interface's name; empty when it cannot be read
    };

    // What a probe of one candidate address found.
    enum EProbeResult {
        eAddressInUse = 0,  // a host answers at the address
        eAddressFree = 1,   // nobody answers
        eProbeFailed = 2,   // the neighbour table cannot be read: the search ends without result
    };

    // Asks whether a host uses one address. Implemented by the neighbour-table probe below and by
    // tests (a table of used addresses). Called on the searching thread.
    class CAddressProbe {
    public:
        virtual ~CAddressProbe() = default;
        virtual EProbeResult Probe(const CIPAddress& candidate) = 0;
    };

    // Empties `adapters` and lists every local IPv4 address in the kernel's table order. False
    // (list empty) when the table cannot be read; true also for an empty table.
    static bool GetAdapters(CAKArray<CLocalNetworkAdapter>& adapters);

    // Searches a.b.c.x around the local address a.b.c.d (d+1, d-1, d+2, d+3, d-2, d-3, then bands
    // of doubling width, never .0 or .255) for a free address; `freeAddress` then holds it (valid,
    // port 0) and the result is true. False when no candidate is free or a probe failed.
    static bool GetFreeIPAddress(const CIPAddress& localAddress, CIPAddress& freeAddress);
    static bool GetFreeIPAddress(const CIPAddress& localAddress, CIPAddress& freeAddress, CAddressProbe& probe);
};

// The probe of the system: resolves the candidate's host name once per search (getnameinfo),
// sends one UDP datagram to the candidate so that the kernel resolves its link-layer address,
// and watches the neighbour table (RTM_GETNEIGH) for the candidate for at most 1000 ms.
class CNeighbourTableProbe : public CIPHelpers::CAddressProbe {
public:
    static constexpr DWORD kProbeBoundMs = 1000;
    CIPHelpers::EProbeResult Probe(const CIPAddress& candidate) override;

private:
    bool m_NameResolved = false;
};

}  // namespace Base
