// Lantronix::CXPortEx: the adapter search with a second pass: after the search every net adapter
// asks all found adapters of its network that are not proxy services for their setup records at
// once (CXPortNetAdapter::CollectSetupRecords, one deadline for all), keeps each record beside
// its entry, drops the adapters whose channel-1 terminal name lacks the system's marker
// (compared without regard to case; entries without a record stay), and reports the list
// through OnAdapterInformationsProcessed. The list is bounded like the search's
// (GetCutAnswers: how many answers were left out).
// Thread: as Lantronix::CXPort, whose callbacks drive it.
#pragma once

#include "deviceconfiguration/lib/AdapterInformationEx.h"
#include "deviceconfiguration/lib/XPort.h"

namespace Lantronix {

class CXPortEx : public CXPort {
public:
    CXPortEx() = default;

    void OnAdaptersFound(Base::CAKArray<CAdapterInformation>& adapters) override;
    void OnSetupRecordCollected(const Base::CIPAddress& adapter, CConfiguration* configuration,
                                const Base::CIPAddress& localAddress) override;
    void OnSetupRecordsCollected(const Base::CIPAddress& localAddress) override;
    // The extended list is ready (setup records read, filtered).
    virtual void OnAdapterInformationsProcessed(Base::CAKArray<CAdapterInformationEx>& adapters);

    // False, nothing done, while a search is being processed. Keeps only the system's own
    // adapters (filter 1).
    bool FindAdaptersEx();
    // The same with the filter flag given: 0 lists the adapters of every maker (the
    // configurator's service gesture).
    bool FindAdaptersEx(DWORD filter);
    bool IsProcessing() const { return m_Processing != 0; }
    // Starts the setup-record pass over the extended list; reports at once when no net adapter
    // has anything to ask.
    void ProcessAdapterInformations();

    const Base::CAKArray<CAdapterInformationEx>& GetAdapterInformations() const { return m_Adapters; }
    DWORD GetFilter() const { return m_Filter; }

private:
    // The pass has ended on every net adapter: filter and report.
    void FinishProcessing();

    DWORD m_Processing = 0;
    Base::CAKArray<CAdapterInformationEx> m_Adapters;
    int m_CollectingNetAdapters = 0;  // net adapters whose setup-record pass runs
    DWORD m_Filter = 0;
};

}  // namespace Lantronix
