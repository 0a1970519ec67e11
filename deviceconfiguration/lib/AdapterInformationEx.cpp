/*
 * Gives the adapter record value semantics although it owns its setup record through a pointer:
 * copies are deep, so two objects never share a record.
 */
#include "deviceconfiguration/lib/AdapterInformationEx.h"

namespace Lantronix {

CAdapterInformationEx::CAdapterInformationEx(const CAdapterInformationEx& other) : CAdapterInformation(other)
{
    SetConfiguration(other.m_Configuration.get());
}

CAdapterInformationEx& CAdapterInformationEx::operator=(const CAdapterInformationEx& other)
{
    if (&other != this) {
        CAdapterInformation::operator=(other);
        SetConfiguration(other.m_Configuration.get());
    }
    return *this;
}

CAdapterInformationEx& CAdapterInformationEx::operator=(const CAdapterInformation& information)
{
    CAdapterInformation::operator=(information);
    // The old record described the previous adapter and must not stay with the new one.
    m_Configuration.reset();
    return *this;
}

CConfiguration* CAdapterInformationEx::GetConfiguration()
{
    if (!m_Configuration)
        m_Configuration = std::make_unique<CConfiguration>();
    return m_Configuration.get();
}

void CAdapterInformationEx::SetConfiguration(const CConfiguration* configuration)
{
    // The copy is made before the old record is released, so passing the object's own record
    // works.
    if (configuration == nullptr)
        m_Configuration.reset();
    else
        m_Configuration = std::make_unique<CConfiguration>(*configuration);
}

}  // namespace Lantronix
