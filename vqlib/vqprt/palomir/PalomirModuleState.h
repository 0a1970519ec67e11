// Palomir::CModuleState: the state flags of the Palomir sensor module, read from the answer to
// command 8 or its indication. The wire form is 5 bytes counted from telegram byte 3: bit 7 of
// byte 2 is LockUI, bit 0 of byte 4 the AE sensor failure; nothing else is interpreted.
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/Types.h"

namespace Palomir {

class CModuleState {
public:
    // Bytes of the wire form.
    static constexpr UINT kRecordSize = 5;

    CModuleState() = default;

    // 1 with *consumed 5; 0 with *consumed 0 when fewer than 5 bytes are given (not logged).
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    // The flags at level "ProtocolDetail".
    void Log() const;

    bool operator==(const CModuleState& other) const
    {
        return m_LockUI == other.m_LockUI && m_AESensorFailure == other.m_AESensorFailure;
    }
    bool operator!=(const CModuleState& other) const { return !(*this == other); }

    BOOL GetLockUI() const { return m_LockUI; }
    BOOL GetAESensorFailure() const { return m_AESensorFailure; }

private:
    BOOL m_LockUI = FALSE;
    BOOL m_AESensorFailure = FALSE;
};

}  // namespace Palomir
