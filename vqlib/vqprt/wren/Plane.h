// Wren::CPlane: the plane block (type 2) of a Wren parameter set, 12 bytes:
//
//   byte 0  2 (type)          bytes 5-6  UnbalanceLimit1 (little-endian)
//   byte 1  block length 12   bytes 7-8  UnbalanceLimit2
//   byte 2  ID (0 or 1)       bytes 9-10 RPMLimit1
//   byte 3  bit 0 RPMInput    byte 11    Offset
//   byte 4  SensorAdaption (0-31; 255 invalid)
//
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CPlane {
public:
    static constexpr BYTE kType = 2;
    static constexpr UINT kSize = 12;  // bytes of the block
    enum RPMInput { eRPM_Plane1 = 0, eRPM_Plane2 = 1 };
    static constexpr int kInvalidSensorAdaption = 255;

    explicit CPlane(const char* logID = nullptr, BYTE id = 255);

    // Writes the 12 bytes; 0 (written 0) for a small buffer or SensorAdaption 255.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    // Reads a block; 1 with *consumed 12 whatever its length byte says, else 0.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;
    // 1 when ID, RPM input, sensor adaption, both unbalance limits, RPM limit 1 and offset are
    // equal, else 0.
    int IsEqual(const CPlane& other) const;

    const char* GetLogID() const { return m_LogID; }
    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    int GetRPMInput() const { return m_RPMInput; }
    void SetRPMInput(int input) { m_RPMInput = input; }
    int GetSensorAdaption() const { return m_SensorAdaption; }
    void SetSensorAdaption(int adaption) { m_SensorAdaption = adaption; }
    WORD GetUnbalanceLimit1() const { return m_UnbalanceLimit1; }
    void SetUnbalanceLimit1(WORD limit) { m_UnbalanceLimit1 = limit; }
    WORD GetUnbalanceLimit2() const { return m_UnbalanceLimit2; }
    void SetUnbalanceLimit2(WORD limit) { m_UnbalanceLimit2 = limit; }
    WORD GetRPMLimit1() const { return m_RPMLimit1; }
    void SetRPMLimit1(WORD limit) { m_RPMLimit1 = limit; }
    BYTE GetOffset() const { return m_Offset; }
    void SetOffset(BYTE offset) { m_Offset = offset; }

    // "RPM_Plane1", "RPM_Plane2", anything else "Impossible".
    static const char* RPMInputToString(int input);
    // ":6", ":3", ":2", ":1", "5:6", "5:3", "5:2", "5:1" for 0-7, the number for 8-31, else
    // "UnknownAdaption".
    static CString SensorAdaptionToString(int adaption);

private:
    BYTE m_ID;
    CString m_LogID;
    int m_RPMInput = eRPM_Plane1;
    int m_SensorAdaption = kInvalidSensorAdaption;
    WORD m_UnbalanceLimit1 = 0;
    WORD m_UnbalanceLimit2 = 0;
    WORD m_RPMLimit1 = 0;
    BYTE m_Offset = 0;
};

}  // namespace Wren
