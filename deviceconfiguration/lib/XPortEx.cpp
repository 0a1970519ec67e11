#include "deviceconfiguration/lib/XPortEx.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"

#include <strings.h>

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
    if (m_Processing == 0)
        return;
    m_Adapters.RemoveAll();
    m_NextIndex = 0;
    for (INT_PTR i = 0; i < adapters.GetSize(); ++i)
        m_Adapters.Add(CAdapterInformationEx(adapters[i]));
    ProcessAdapterInformations();
}

void CXPortEx::OnQuerySetupRecord(int ok, CConfiguration* configuration, const Base::CIPAddress&)
{
    if (m_Processing == 0)
        return;
    if (ok != 0) {
        if (configuration != nullptr && m_NextIndex >= 1 && m_NextIndex - 1 < m_Adapters.GetSize())
            m_Adapters[m_NextIndex - 1].SetConfiguration(configuration);
        else if (configuration == nullptr)
            LX_CHECK_FALSE("imposssible");
    }
    ProcessAdapterInformations();
}

void CXPortEx::ProcessAdapterInformations()
{
    if (m_Processing != 1) {
        LX_CHECK_FALSE("invalid state");
        return;
    }
    while (m_NextIndex < m_Adapters.GetSize()) {
        const CAdapterInformationEx entry = m_Adapters[m_NextIndex];
        bool waiting = false;
        if (entry.SoftwareType != "DX") {
            for (int i = 0; i < GetNetAdapterCount(); ++i) {
                CXPortNetAdapter* netAdapter = GetNetAdapter(i);
                if (netAdapter->GetNetworkAdapterAddress() == entry.m_LocalAddress)
                    waiting = netAdapter->QueryConfiguration(entry);
            }
        }
        ++m_NextIndex;
        if (waiting)
            return;
    }
    m_Processing = 0;
    if (m_Filter != 0) {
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
