// Harrier::CModuleStateRequest: the module state the PC asks a Harrier module for (command 0x08):
// AE supervision stopped or started; 2 bytes [state][1]. Base of the module's answer record
// (ModuleStateResponse.h) and of the envelope-correction request (ChangeEnvelopeRange.h).
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Harrier {

class CModuleStateRequest {
public:
    enum AEState { eUnknown = -1, eAEStopped = 1, eAEStarted = 2 };
    static constexpr UINT kSize = 2;

    explicit CModuleStateRequest(const char* logID = nullptr);

    // Writes [state][1]; 0 (length 0) without a buffer or for an unknown state.
    int Encode(BYTE* buffer, UINT* length) const;
    // Reads byte 0 as the state; 2 bytes consumed. 0 (state -1) for any other value or no data.
    int Decode(const BYTE* data, UINT size, UINT* length);
    void Log() const;

    // "eUnknown", "eAEStopped", "eAEStarted"; anything else is the check "undefined AEState".
    static const char* AEStateToString(int state);

    int GetModuleState() const { return m_ModuleState; }
    void SetModuleState(int state) { m_ModuleState = state; }
    const char* GetLogID() const { return m_LogID; }

protected:
    CString m_LogID;
    int m_ModuleState = eUnknown;
};

}  // namespace Harrier
