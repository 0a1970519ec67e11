// Harrier::CVoltage: the voltage channel of a Harrier set (sub-record type 3, 6 bytes and the
// signal-source part): offset range, auto offset, amplification and offset; with the texts of
// its enumerations.
// A value (deep copy); used by one thread at a time; belongs to its set.
#pragma once

#include "vqlib/vqprt/harrier/SignalSource.h"

namespace Harrier {

enum VoltageOffsetRange : int {
    eUnknownVoltageOffsetRange = -1,
    eVoltageUpTo25 = 0,
    eVoltageUpTo66 = 1,
    eVoltageUpTo150 = 2,
    eVoltageUpTo200 = 3
};
enum VoltageAmplification : int {
    eUnknownVoltageAmplification = -1,
    e0To1_Volt = 0,
    e0To2Volt = 1,
    e0To5Volt = 2,
    e0To10Volt = 3,
    e_1To1Volt = 4,
    e_2To2Volt = 5,
    e_5To5Volt = 6,
    e_10To10Volt = 7
};

CString VoltageOffsetRangeToString(VoltageOffsetRange value);
CString VoltageAmplificationToString(VoltageAmplification value);

class CVoltage : public CSignalSource {
public:
    static constexpr BYTE kType = 3;
    static constexpr UINT kHeaderSize = 6;

    explicit CVoltage(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    VoltageOffsetRange GetVoltageOffsetRange() const { return m_OffsetRange; }
    void SetVoltageOffsetRange(VoltageOffsetRange value) { m_OffsetRange = value; }
    BOOL GetVoltageAutoOffset() const { return m_AutoOffset; }
    void SetVoltageAutoOffset(BOOL on) { m_AutoOffset = on; }
    VoltageAmplification GetVoltageAmplification() const { return m_Amplification; }
    void SetVoltageAmplification(VoltageAmplification value) { m_Amplification = value; }
    BYTE GetVoltageOffset() const { return m_Offset; }
    void SetVoltageOffset(BYTE value) { m_Offset = value; }
    BYTE GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(BYTE flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    bool IsEqual(const CVoltage& other) const;

private:
    CString m_LogID;
    BYTE m_ID = 255;
    VoltageOffsetRange m_OffsetRange = eUnknownVoltageOffsetRange;
    BOOL m_AutoOffset = FALSE;
    VoltageAmplification m_Amplification = eUnknownVoltageAmplification;
    BYTE m_Offset = 0;
    BYTE m_QuickMenuFlags = 0;
};

}  // namespace Harrier
