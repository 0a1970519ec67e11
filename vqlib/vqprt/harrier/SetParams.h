// Harrier::CSetParams: the set-parameter sub-record of a Harrier set (type 1): ID, continuous
// measurement, measurement time and the set name (at most 32 characters on the wire).
// A plain value; used by one thread at a time; belongs to its set.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Harrier {

class CSetParams {
public:
    static constexpr BYTE kType = 1;
    static constexpr UINT kHeaderSize = 6;
    static constexpr int kMaxNameLength = 32;

    explicit CSetParams(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    BOOL GetContinuousMeasurement() const { return m_ContinuousMeasurement; }
    void SetContinuousMeasurement(BOOL on) { m_ContinuousMeasurement = on; }
    BYTE GetMeasurementTime() const { return m_MeasurementTime; }
    void SetMeasurementTime(BYTE time) { m_MeasurementTime = time; }
    const CString& GetSetName() const { return m_SetName; }
    void SetSetName(const CString& name) { m_SetName = name; }
    DWORD GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(DWORD flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    // Quick-menu bit 1 (continuous measurement) or 2 (measurement time); others are refused.
    BOOL GetQuickMenu(DWORD bit) const;
    void SetQuickMenu(DWORD bit, BOOL on);
    // Equal settings (ID, continuous measurement, measurement time, name); flags do not count.
    bool IsEqual(const CSetParams& other) const;

private:
    CString m_LogID;
    BYTE m_ID = 255;
    BOOL m_ContinuousMeasurement = FALSE;
    BYTE m_MeasurementTime = 0;
    CString m_SetName;
    DWORD m_QuickMenuFlags = 0;
};

}  // namespace Harrier
