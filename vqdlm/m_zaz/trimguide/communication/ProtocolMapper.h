// CProtocolMapper<Interface, Protocol>: what the guide page's mappers share: a module protocol
// object (Wren or Tarvos) behind one of the page's request interfaces. Each request goes to the
// protocol's state machine that makes it (identification, speed and vectors the common one, the
// active set the set one, the module state the module-state one), a received telegram to the
// protocol's request matching and indication handling; UseRequestTiming gives all three the
// mappers' timeout and retries. The mapper itself sends and turns the callbacks into its owner's.
// Thread and ownership: those of the mapper.
#pragma once

#include "platform/core/Types.h"

#include <utility>

namespace Trimguide {

// The timeout and retries of the mappers' requests, the same on every machine.
inline constexpr int kTimeout = 500;  // ms
inline constexpr int kRetries = 3;

template <class Interface, class Protocol>
class CProtocolMapper : public Interface, public Protocol {
public:
    template <class... InterfaceArgs>
    explicit CProtocolMapper(InterfaceArgs&&... args) : Interface(std::forward<InterfaceArgs>(args)...)
    {
    }

    // Request matching first, then the protocol's indication handling.
    int PutReceivedData(const BYTE* data, UINT length) override { return this->PutReceivedModuleData(data, length); }
    int QueryModuleIdentification() override { return Protocol::CCommonStates::QueryModuleIdentification(); }
    int QueryActiveSet() override { return Protocol::CSetStates::QueryActiveSet(); }
    int QueryModuleState() override { return Protocol::CModuleStates::QueryModuleState(); }
    int QueryRPMData() override { return Protocol::CCommonStates::QueryRPMData(); }
    int QueryUnbalanceXYValues() override { return Protocol::CCommonStates::QueryUnbalanceXYValues(); }

protected:
    // After the protocol is attached to its module.
    void UseRequestTiming()
    {
        Protocol::CModuleStates::SetTimeout(kTimeout);
        Protocol::CModuleStates::SetRetries(kRetries);
        Protocol::CSetStates::SetTimeout(kTimeout);
        Protocol::CSetStates::SetRetries(kRetries);
        Protocol::CCommonStates::SetTimeout(kTimeout);
        Protocol::CCommonStates::SetRetries(kRetries);
    }
};

}  // namespace Trimguide
