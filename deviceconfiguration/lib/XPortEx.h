// Lantronix::CXPortEx: the adapter search with a second pass: after the search it reads the
// setup record of every found adapter that is not a proxy service, one after the other, keeps
// each beside its entry, drops the adapters whose channel-1 terminal name lacks the system's
// marker (compared without regard to case; entries without a record stay), and reports the
// list through OnAdapterInformationsProcessed.
// Thread: as Lantronix::CXPort, whose callbacks drive it.
#pragma once

#include "deviceconfiguration/lib/AdapterInformationEx.h"
#include "deviceconfiguration/lib/XPort.h"

namespace Lantronix {

class CXPortEx : public CXPort {
public:
    CXPortEx() = default;

    void OnAdaptersFound(Base::CAKArray<CAdapterInformation>& adapters) override;
    void OnQuerySetupRecord(int ok, CConfiguration* configuration, const Base::CIPAddress& localAddress) override;
    // The extended list is ready (setup records read, filtered).
    virtual void OnAdapterInformationsProcessed(Base::CAKArray<CAdapterInformationEx>& adapters);

    // False, nothing done, while a search is being processed. Keeps only the system's own
    // adapters (filter 1).
    bool FindAdaptersEx();
    // The same with the filter flag given: 0 lists the adapters of every maker (the
    // configurator's service gesture).
    bool FindAdaptersEx(DWORD filter);
    bool IsProcessing() const { return m_Processing != 0; }
    void ProcessAdapterInformations();

    const Base::CAKArray<CAdapterInformationEx>& GetAdapterInformations() const { return m_Adapters; }
    DWORD GetFilter() const { return m_Filter; }

private:
    DWORD m_Processing = 0;
    Base::CAKArray<CAdapterInformationEx> m_Adapters;
    INT_PTR m_NextIndex = 0;
    DWORD m_Filter = 0;
};

}  // namespace Lantronix
