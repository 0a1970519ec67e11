// Lantronix::CAdapterInformationEx: a found adapter together with its setup record, when one was
// read (owned; none means no record was read). Copying copies the record; assigning a plain
// adapter record drops it. A value type, used by one thread at a time.
#pragma once

#include "deviceconfiguration/lib/AdapterInformation.h"
#include "deviceconfiguration/lib/Configuration.h"

#include <memory>

namespace Lantronix {

class CAdapterInformationEx : public CAdapterInformation {
public:
    CAdapterInformationEx() = default;
    explicit CAdapterInformationEx(const CAdapterInformation& information) : CAdapterInformation(information) {}
    ~CAdapterInformationEx() override = default;
    CAdapterInformationEx(const CAdapterInformationEx& other);
    CAdapterInformationEx& operator=(const CAdapterInformationEx& other);
    CAdapterInformationEx& operator=(const CAdapterInformation& information);

    // The record, created empty when there is none.
    CConfiguration* GetConfiguration();
    // The record or null, never created.
    const CConfiguration* FindConfiguration() const { return m_Configuration.get(); }
    // Stores a copy, or drops the record when given null.
    void SetConfiguration(const CConfiguration* configuration);

private:
    std::unique_ptr<CConfiguration> m_Configuration;
};

}  // namespace Lantronix
