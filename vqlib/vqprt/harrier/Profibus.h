// Harrier::CProfibus: one Profibus channel of a Harrier set (sub-record type 4, 12 bytes and the
// signal-source part): a process value taken from the machine's Profibus (torque, real power,
// actual current) with its filter, amplification, offset and emergency-stop output; with the
// texts of its enumerations.
// A value (deep copy); used by one thread at a time; belongs to its set.
#pragma once

#include "vqlib/vqprt/harrier/SignalSource.h"

namespace Harrier {

enum ProfibusOffsetRange : int {
    eUnknownOffsetRange = -1,
    eProfibusUpTo25 = 0,
    eProfibusUpTo66 = 1,
    eProfibusUpTo150 = 2,
    eProfibusUpTo200 = 3
};
enum FilterType : int { eUnknownFilterType = -1, eBlockFilter = 0, eLowPassFilter = 1 };
enum SignalSourceType : int {
    eUnknownSignalSourceType = -1,
    eNotSpecified = 0,
    eTorque = 1,
    eRealPower = 2,
    eActualCurrentValue = 3
};

CString ProfibusOffsetRangeToString(ProfibusOffsetRange value);
CString FilterTypeToString(FilterType value);
CString SignalSourceTypeToString(SignalSourceType value);

class CProfibus : public CSignalSource {
public:
    static constexpr BYTE kType = 4;
    static constexpr UINT kHeaderSize = 12;

    explicit CProfibus(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    ProfibusOffsetRange GetOffsetRange() const { return m_OffsetRange; }
    void SetOffsetRange(ProfibusOffsetRange value) { m_OffsetRange = value; }
    BOOL GetAutoOffset() const { return m_AutoOffset; }
    void SetAutoOffset(BOOL on) { m_AutoOffset = on; }
    BYTE GetSignalSource() const { return m_SignalSource; }
    void SetSignalSource(BYTE value) { m_SignalSource = value; }
    SignalSourceType GetSignalSourceType() const { return m_SignalSourceType; }
    void SetSignalSourceType(SignalSourceType value) { m_SignalSourceType = value; }
    FilterType GetFilterType() const { return m_FilterType; }
    void SetFilterType(FilterType value) { m_FilterType = value; }
    WORD GetMsFilterTimeConstant() const { return m_msFilterTimeConstant; }
    void SetMsFilterTimeConstant(WORD ms) { m_msFilterTimeConstant = ms; }
    BYTE GetAmplification() const { return m_Amplification; }
    void SetAmplification(BYTE value) { m_Amplification = value; }
    BYTE GetOffset() const { return m_Offset; }
    void SetOffset(BYTE value) { m_Offset = value; }
    BYTE GetEmergencyStopOutputPort() const { return m_EmergencyStopOutputPort; }
    void SetEmergencyStopOutputPort(BYTE port) { m_EmergencyStopOutputPort = port; }
    WORD GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(WORD flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    bool IsEqual(const CProfibus& other) const;

private:
    CString m_LogID;
    BYTE m_ID = 255;
    ProfibusOffsetRange m_OffsetRange = eUnknownOffsetRange;
    BOOL m_AutoOffset = FALSE;
    BYTE m_SignalSource = 0;
    SignalSourceType m_SignalSourceType = eUnknownSignalSourceType;
    FilterType m_FilterType = eUnknownFilterType;
    WORD m_msFilterTimeConstant = 0;
    BYTE m_Amplification = 0;
    BYTE m_Offset = 0;
    BYTE m_EmergencyStopOutputPort = 0;
    WORD m_QuickMenuFlags = 0;
};

}  // namespace Harrier
