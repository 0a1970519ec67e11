/*
 * Adds a second pass to the search: once the found list is complete, the setup records of its
 * entries are collected, and the list is filtered by terminal name before it is reported.
 * m_Processing is 1 from a successful FindAdaptersEx until FinishProcessing, and callbacks
 * arriving outside that span are ignored. m_CollectingNetAdapters counts the net adapters still
 * collecting; the last one to end starts the filter.
 */
#include "deviceconfiguration/lib/XPortEx.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"

#include <strings.h>

#include <vector>

namespace Lantronix {

void CXPortEx::OnAdapterInformationsProcessed(Base::CAKArray<CAdapterInformationEx>&) {}

bool CXPortEx::FindAdaptersEx()
{
    return FindAdaptersEx(1);
}

bool CXPortEx::FindAdaptersEx(DWORD filter)
{
    if (m_Processing != 0)
        return false;
    m_Filter = filter;
    const bool started = FindAdapters();
    if (started)
        m_Processing = 1;
    return started;
}

void CXPortEx::OnAdaptersFound(Base::CAKArray<CAdapterInformation>& adapters)
{
    // A plain FindAdapters call leaves m_Processing at 0, so its result does not start the second
    // pass.
    if (m_Processing == 0)
        return;
    m_Adapters.RemoveAll();
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i)
        m_Adapters.Add(CAdapterInformationEx(adapters[i]));
    ProcessAdapterInformations();
}

void CXPortEx::OnSetupRecordCollected(const Base::CIPAddress& adapter, CConfiguration* configuration,
                                      const Base::CIPAddress& localAddress)
{
    if (m_Processing == 0 || configuration == nullptr)
        return;
    // The loop does not stop at the first match: several entries can share one address, which is
    // asked only once, and each of them needs the record.
    for (INT_PTR i = 0; i < m_Adapters.GetSize(); ++i) {
        CAdapterInformationEx& entry = m_Adapters[i];
        if (entry.AdapterIP == adapter && entry.m_LocalAddress == localAddress && entry.SoftwareType != "DX")
            entry.SetConfiguration(configuration);
    }
}

void CXPortEx::OnSetupRecordsCollected(const Base::CIPAddress&)
{
    if (m_Processing == 0 || m_CollectingNetAdapters == 0)
        return;
    // With two net adapters collecting, the first end lowers the count to 1 and the second to 0,
    // which finishes the pass.
    if (--m_CollectingNetAdapters == 0)
        FinishProcessing();
}

void CXPortEx::ProcessAdapterInformations()
{
    if (m_Processing != 1) {
        LX_CHECK_FALSE("invalid state");
        return;
    }
    // Every net adapter starts before any can end (answers come through the message loop), so
    // the count is complete before the first end is counted.
    m_CollectingNetAdapters = 0;
    for (int n = 0; n < GetNetAdapterCount(); ++n) {
        CXPortNetAdapter* netAdapter = GetNetAdapter(n);
        std::vector<Base::CIPAddress> targets;
        for (INT_PTR i = 0; i < m_Adapters.GetSize(); ++i) {
            const CAdapterInformationEx& entry = m_Adapters[i];
            if (entry.SoftwareType != "DX" && entry.m_LocalAddress == netAdapter->GetNetworkAdapterAddress())
                targets.push_back(entry.AdapterIP);
        }
        // Counted only on true: a net adapter that sent no query reports no end, and counting it
        // would leave the pass waiting for ever.
        if (!targets.empty() && netAdapter->CollectSetupRecords(targets))
            ++m_CollectingNetAdapters;
    }
    if (m_CollectingNetAdapters == 0)
        FinishProcessing();
}

void CXPortEx::FinishProcessing()
{
    // Cleared before the report, so that the callback can start the next search.
    m_Processing = 0;
    if (m_Filter != 0) {
        // Runs backwards because RemoveAt moves the later entries down; going forwards would skip
        // the one after each removal.
        for (INT_PTR i = m_Adapters.GetSize() - 1; i >= 0; --i) {
            const CConfiguration* configuration = m_Adapters[i].FindConfiguration();
            if (configuration == nullptr)
                continue;
            const CString& name = configuration->GetChannel(1).GetTerminalName();
            if (name.GetLength() < 4 || ::strncasecmp(name.GetString(), kTerminalNameMarker, 4) != 0)
                m_Adapters.RemoveAt(i);
        }
    }
    OnAdapterInformationsProcessed(m_Adapters);
}

}  // namespace Lantronix
