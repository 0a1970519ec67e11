// Harrier::CChangeEnvelopeRange: the request to set the module state and correct the envelope
// of a Harrier module between two times (command 0x08, 13 bytes behind the header): the
// module-state request, then the block [0x81][11][envelope ID][start / 10 ms][end / 10 ms],
// both times 32 bits little-endian. An end time of -1 stands for the start time.
// A plain value; used by one thread at a time; belongs to its caller (the extended data page).
#pragma once

#include "vqlib/vqprt/harrier/ModuleStateRequest.h"

namespace Harrier {

class CChangeEnvelopeRange : public CModuleStateRequest {
public:
    enum { eMinMessageLength = 13 };
    static constexpr BYTE kBlockType = 0x81;
    static constexpr BYTE kBlockLength = 11;

    explicit CChangeEnvelopeRange(const char* logID = nullptr);

    // 13 bytes; 0 (length 0) without a buffer, with ID 255 or an unknown module state.
    int Encode(BYTE* buffer, UINT* length) const;
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    DWORD GetStartTime() const { return m_StartTime; }
    void SetStartTime(DWORD ms) { m_StartTime = ms; }
    int GetEndTime() const { return m_EndTime; }
    void SetEndTime(int ms) { m_EndTime = ms; }

private:
    CString m_LogName;
    BYTE m_ID = 255;        // 255: not set
    DWORD m_StartTime = 0;  // ms
    int m_EndTime = 0;      // ms; -1: the start time
};

}  // namespace Harrier
