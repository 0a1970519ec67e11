// Lantronix::CXPort: the front end of the adapter library: one net adapter per local IPv4
// address (made once, at construction), a search on all of them at once, their found adapters
// merged (at most CXPortNetAdapter::kMaxAdaptersPerSearch in all, the rest counted as cut
// answers), and the results reported through virtual operations that a user class overrides
// (all empty here). Not copyable.
// Thread: everything runs on the thread that created it, which must run a message loop while a
// search, a query or an address change is under way.
#pragma once

#include "deviceconfiguration/lib/AdapterInformation.h"
#include "deviceconfiguration/lib/Configuration.h"
#include "deviceconfiguration/lib/XPortNetAdapter.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqbas/IPAddress.h"

#include <memory>
#include <vector>

namespace Lantronix {

class CXPort {
public:
    CXPort();
    virtual ~CXPort();
    CXPort(const CXPort&) = delete;
    CXPort& operator=(const CXPort&) = delete;

    // The search has ended on every net adapter.
    virtual void OnAdaptersFound(Base::CAKArray<CAdapterInformation>& adapters);
    // Result of one setup-record query; `configuration` is null when none was read.
    virtual void OnQuerySetupRecord(int ok, CConfiguration* configuration, const Base::CIPAddress& localAddress);
    // Result of an address change (1 success, 0 failure).
    virtual void OnSetIPAddress(int ok);
    // One answer of a net adapter's CollectSetupRecords: the adapter at `adapter` (address and
    // port) sent its record; `configuration` is null when it could not be decoded.
    virtual void OnSetupRecordCollected(const Base::CIPAddress& adapter, CConfiguration* configuration,
                                        const Base::CIPAddress& localAddress);
    // The net adapter of `localAddress` has ended its CollectSetupRecords (all answered, or
    // its deadline passed).
    virtual void OnSetupRecordsCollected(const Base::CIPAddress& localAddress);

    // Makes one net adapter per row of the local address table (none when it cannot be read).
    void CreateNetAdapters();
    // Searches on every net adapter; true when at least one started.
    bool FindAdapters();
    // Searches only on the net adapter whose own address equals `localAddress`.
    bool FindAdapters(const Base::CIPAddress& localAddress);
    // False for a "DX" entry; else the query of every net adapter of the entry's local address
    // (the result of the last one).
    bool QueryConfiguration(const CAdapterInformation& adapter);
    // At least one net adapter, all of them idle.
    bool IsIdle() const;
    // A net adapter's search has ended: its records join the found list as far as it is not
    // full, the rest and its own `cutAnswers` are counted; reported when idle.
    void AddFoundAdapters(const Base::CAKArray<CAdapterInformation>& adapters, int cutAnswers = 0);
    // The answers the last search left out of its full list.
    int GetCutAnswers() const { return m_CutAnswers; }

    const Base::CAKArray<CAdapterInformation>& GetFoundAdapters() const { return m_FoundAdapters; }
    int GetNetAdapterCount() const { return static_cast<int>(m_NetAdapters.size()); }
    CXPortNetAdapter* GetNetAdapter(int index) const;
    // The first net adapter whose own address equals `localAddress` (validity, octets, texts,
    // port), or null.
    CXPortNetAdapter* FindNetAdapter(const Base::CIPAddress& localAddress) const;

private:
    std::vector<Base::CIPAddress> m_LocalAddresses;
    std::vector<std::unique_ptr<CXPortNetAdapter>> m_NetAdapters;
    Base::CAKArray<CAdapterInformation> m_FoundAdapters;
    int m_CutAnswers = 0;
};

}  // namespace Lantronix
