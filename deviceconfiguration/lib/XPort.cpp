/*
 * Spreads searches and queries over the net adapters made at construction and merges what they
 * find. A search empties the shared found list and the cut count, then starts the net adapters;
 * each one that started later hands its records to AddFoundAdapters, and the one whose end leaves
 * all of them idle triggers OnAdaptersFound. Results of queries and address changes do not pass
 * through here: the net adapters call the virtual operations directly.
 */
#include "deviceconfiguration/lib/XPort.h"

#include "deviceconfiguration/lib/LantronixLog.h"
#include "vqlib/vqbas/IPHelpers.h"

namespace Lantronix {

CXPort::CXPort()
{
    CreateNetAdapters();
}

CXPort::~CXPort()
{
    m_NetAdapters.clear();
}

void CXPort::OnAdaptersFound(Base::CAKArray<CAdapterInformation>&) {}

void CXPort::OnQuerySetupRecord(int, CConfiguration*, const Base::CIPAddress&) {}

void CXPort::OnSetIPAddress(int) {}

void CXPort::OnSetupRecordCollected(const Base::CIPAddress&, CConfiguration*, const Base::CIPAddress&) {}

void CXPort::OnSetupRecordsCollected(const Base::CIPAddress&) {}

void CXPort::CreateNetAdapters()
{
    m_LocalAddresses.clear();
    Base::CAKArray<Base::CIPHelpers::CLocalNetworkAdapter> rows;
    if (!Base::CIPHelpers::GetAdapters(rows))
        return;
    for (INT_PTR i = 0; i < rows.GetSize(); ++i) {
        const auto& row = rows[i];
        m_LocalAddresses.push_back(row.m_Address);
        m_NetAdapters.push_back(std::make_unique<CXPortNetAdapter>(
            this, row.m_IsLoopback, row.m_Address, row.m_NetworkMask, row.m_IsDynamic, row.m_InterfaceIndex));
    }
}

bool CXPort::FindAdapters()
{
    LX_LOG(LX_LEVEL_INFORMATION, "CXPort::FindAdapters( NULL) called");
    m_FoundAdapters.RemoveAll();
    m_CutAnswers = 0;
    bool started = false;
    // A net adapter that cannot send does not stop the others; it stays idle and so does not hold
    // up the final report.
    for (auto& netAdapter : m_NetAdapters) {
        if (netAdapter->FindAdapters())
            started = true;
    }
    return started;
}

bool CXPort::FindAdapters(const Base::CIPAddress& localAddress)
{
    LX_LOG(LX_LEVEL_INFORMATION, "CXPort::FindAdapters(%s) called", localAddress.GetAddressAndPortText().GetString());
    m_FoundAdapters.RemoveAll();
    m_CutAnswers = 0;
    bool started = false;
    for (auto& netAdapter : m_NetAdapters) {
        if (netAdapter->GetNetworkAdapterAddress() == localAddress && netAdapter->FindAdapters())
            started = true;
    }
    return started;
}

bool CXPort::QueryConfiguration(const CAdapterInformation& adapter)
{
    // Refused before anything is sent, so no OnQuerySetupRecord follows a false result here.
    if (adapter.SoftwareType == "DX")
        return false;
    bool result = false;
    for (auto& netAdapter : m_NetAdapters) {
        if (netAdapter->GetNetworkAdapterAddress() == adapter.m_LocalAddress)
            result = netAdapter->QueryConfiguration(adapter);
    }
    return result;
}

bool CXPort::IsIdle() const
{
    // Without this test the loop below would report an empty list as idle.
    if (m_NetAdapters.empty())
        return false;
    for (const auto& netAdapter : m_NetAdapters) {
        if (netAdapter->GetState() != CXPortNetAdapter::eIdle)
            return false;
    }
    return true;
}

void CXPort::AddFoundAdapters(const Base::CAKArray<CAdapterInformation>& adapters, int cutAnswers)
{
    m_CutAnswers += cutAnswers;
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i) {
        // With three places left, five records add three and raise m_CutAnswers by two, on top of
        // the caller's cutAnswers.
        if (m_FoundAdapters.GetSize() < CXPortNetAdapter::kMaxAdaptersPerSearch)
            m_FoundAdapters.Add(adapters[i]);
        else
            ++m_CutAnswers;
    }
    // The calling net adapter has already set itself idle. With three searching, the first two
    // ends still find a busy one, and the third reports the merged list once.
    if (IsIdle())
        OnAdaptersFound(m_FoundAdapters);
}

CXPortNetAdapter* CXPort::GetNetAdapter(int index) const
{
    return (index >= 0 && index < GetNetAdapterCount()) ? m_NetAdapters[static_cast<size_t>(index)].get() : nullptr;
}

CXPortNetAdapter* CXPort::FindNetAdapter(const Base::CIPAddress& localAddress) const
{
    for (const auto& netAdapter : m_NetAdapters) {
        if (netAdapter->GetNetworkAdapterAddress() == localAddress)
            return netAdapter.get();
    }
    return nullptr;
}

}  // namespace Lantronix
