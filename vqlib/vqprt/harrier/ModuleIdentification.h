// Harrier::CModuleIdentification: the identification answer of a Harrier module (command 0x11,
// sub-code 8, 45 bytes): module type, production date, software version, T number, article and
// serial number, working hours (the protocol core's CIdentificationFields) and 28 further bytes
// kept as they come; only received.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/IdentificationFields.h"

#include <array>

namespace Harrier {

class CModuleIdentification : public CIdentificationFields {
public:
    static constexpr UINT kSize = 45;
    static constexpr UINT kDeviceDataSize = 28;

    explicit CModuleIdentification(const char* logID = nullptr);

    // Reads the 45-byte record; 1 with *consumed 45, else 0 (count 0, record unchanged).
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    const std::array<BYTE, kDeviceDataSize>& GetDeviceData() const { return m_DeviceData; }

private:
    CString m_LogID;
    std::array<BYTE, kDeviceDataSize> m_DeviceData{};
};

}  // namespace Harrier
