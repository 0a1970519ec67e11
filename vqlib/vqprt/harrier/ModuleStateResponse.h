// Harrier::CModuleStateResponse: a Harrier module's state as it answers or reports it (command
// 0x08, from byte 3): AE state, status, envelope and UI-lock flags, sensor failures, the static
// interface word and any trend entries [0x80][5][ID][error time] behind them; other messages
// [type][length][...] are skipped.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "vqlib/vqbas/AKArray.h"
#include "vqlib/vqprt/harrier/ModuleRecords.h"
#include "vqlib/vqprt/harrier/ModuleStateRequest.h"

namespace Harrier {

class CModuleStateResponse : public CModuleStateRequest {
public:
    static constexpr UINT kMinimumSize = 6;

    explicit CModuleStateResponse(const char* logID = nullptr);

    // 1 with *length the bytes read (a last single byte is left); 0 (length 0) otherwise.
    int Decode(const BYTE* data, UINT size, UINT* length);
    void Log() const;

    BYTE GetStatus() const { return m_Status; }
    int GetEnvelopeActive() const { return m_EnvelopeActive; }
    int GetLockUI() const { return m_LockUI; }
    int GetAESensorFailure() const { return m_AESensorFailure; }
    int GetVoltageSensorFailure() const { return m_VoltageSensorFailure; }
    WORD GetStaticInterface() const { return m_StaticInterface; }
    const Base::CAKArray<CTrendData>& GetTrendData() const { return m_TrendData; }

private:
    CString m_LogID2;
    BYTE m_Status = 0;  // 0..15
    int m_EnvelopeActive = 0;
    int m_LockUI = 0;
    int m_AESensorFailure = 0;
    int m_VoltageSensorFailure = 0;
    WORD m_StaticInterface = 0;
    Base::CAKArray<CTrendData> m_TrendData;
};

}  // namespace Harrier
