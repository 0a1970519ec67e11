// Harrier::CTrendData: one trend entry of the Harrier module-state answer (5 bytes: type 0x80,
// length 5, ID and a 16-bit error time); only received.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Harrier {

class CTrendData {
public:
    static constexpr BYTE kType = 0x80;
    static constexpr UINT kSize = 5;

    explicit CTrendData(const char* logID = nullptr);

    // Reads exactly one entry (size 5); 1 with *consumed 5, else 0 (count 0, record unchanged).
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    WORD GetErrorTime() const { return m_ErrorTime; }

private:
    CString m_LogID;
    BYTE m_ID = 255;
    WORD m_ErrorTime = 0;
};

}  // namespace Harrier
