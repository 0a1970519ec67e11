// Wren::CModuleStateRequest: the PC's side of the Wren module state (command 8), 2 bytes: State
// (1 "SupervisionMode"; 255 invalid) and Parameter.
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CModuleStateRequest {
public:
    static constexpr UINT kSize = 2;  // bytes of the wire form
    enum State { eSupervisionMode = 1, eInvalidState = 255 };

    explicit CModuleStateRequest(const char* logID = nullptr);

    // Writes State and Parameter; 0 for a buffer smaller than kSize.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads the state (any value but 1 sets 255 and fails); 1 with *consumed 2, else 0.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }
    int GetState() const { return m_State; }
    void SetState(int state) { m_State = state; }
    BYTE GetParameter() const { return m_Parameter; }
    void SetParameter(BYTE parameter) { m_Parameter = parameter; }

    // "SupervisionMode" for 1, "InvalidState" for anything else.
    static const char* StateToString(int state);
    // Reads the state byte into `state` the way both module-state records do; false (with the
    // warning "unknown ModuleState received" and state 255) for any value but 1.
    static bool DecodeState(const char* logID, BYTE value, int& state);

private:
    CString m_LogID;
    int m_State = eInvalidState;
    BYTE m_Parameter = 255;
};

}  // namespace Wren
