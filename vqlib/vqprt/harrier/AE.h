// Harrier::CAE: the acoustic-emission channel of a Harrier set (sub-record type 2, 12 bytes and
// the signal-source part): input, offset, smoothing, frequency range, amplification and the
// crash detection settings; with the texts of its enumerations.
// A value (deep copy); used by one thread at a time; belongs to its set.
#pragma once

#include "vqlib/vqprt/harrier/SignalSource.h"

namespace Harrier {

enum AEOffsetRange : int { eUnknownAEOffsetRange = -1, eUpTo25 = 0, eUpTo66 = 1, eUpTo150 = 2, eUpTo200 = 3 };
enum AEInput : int { eUnknownAEInput = -1, eS1 = 0, eS2 = 1, eS3 = 2, eS4 = 3 };
enum AESignalSmoothing : int { eUnknownAESignalSmoothing = -1, e3Hz = 0, e10Hz = 1, e30Hz = 2, e100Hz = 3, e300Hz = 4 };
enum AEFrequencyRange : int { eUnknownAEFrequencyRange = -1, eLow = 0, eMiddleLow = 1, eMiddleHigh = 2, eHigh = 3 };
enum CrashAmplification : int {
    eUnknownCrashAmplification = -1,
    e0dB = 0,
    e5dB = 1,
    e10dB = 2,
    e15dB = 3,
    e20dB = 4,
    e25dB = 5,
    e30dB = 6,
    e35dB = 7
};

// The name of a value; a value outside the enumeration logs an error (with the box) and
// yields the error text.
CString AEOffsetRangeToString(AEOffsetRange value);
CString AEInputToString(AEInput value);
CString AESignalSmoothingToString(AESignalSmoothing value);
CString AEFrequencyRangeToString(AEFrequencyRange value);
CString CrashAmplificationToString(CrashAmplification value);

class CAE : public CSignalSource {
public:
    static constexpr BYTE kType = 2;
    static constexpr UINT kHeaderSize = 12;

    explicit CAE(const char* logID = nullptr);

    int Encode(BYTE* buffer, UINT bufferSize, UINT* written) const;
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetID() const { return m_ID; }
    void SetID(BYTE id) { m_ID = id; }
    AEOffsetRange GetAEOffsetRange() const { return m_AEOffsetRange; }
    void SetAEOffsetRange(AEOffsetRange value) { m_AEOffsetRange = value; }
    BOOL GetAEAutoOffset() const { return m_AEAutoOffset; }
    void SetAEAutoOffset(BOOL on) { m_AEAutoOffset = on; }
    AEInput GetAEInput() const { return m_AEInput; }
    void SetAEInput(AEInput value) { m_AEInput = value; }
    AESignalSmoothing GetAESignalSmoothing() const { return m_AESignalSmoothing; }
    void SetAESignalSmoothing(AESignalSmoothing value) { m_AESignalSmoothing = value; }
    AEFrequencyRange GetFrequencyRange() const { return m_FrequencyRange; }
    void SetFrequencyRange(AEFrequencyRange value) { m_FrequencyRange = value; }
    BYTE GetAEAmplification() const { return m_AEAmplification; }
    void SetAEAmplification(BYTE value) { m_AEAmplification = value; }
    BYTE GetAEOffset() const { return m_AEOffset; }
    void SetAEOffset(BYTE value) { m_AEOffset = value; }
    CrashAmplification GetCrashAmplification() const { return m_CrashAmplification; }
    void SetCrashAmplification(CrashAmplification value) { m_CrashAmplification = value; }
    BYTE GetCrashOffset() const { return m_CrashOffset; }
    void SetCrashOffset(BYTE value) { m_CrashOffset = value; }
    BYTE GetCrashLimit() const { return m_CrashLimit; }
    void SetCrashLimit(BYTE value) { m_CrashLimit = value; }
    WORD GetQuickMenuFlags() const { return m_QuickMenuFlags; }
    void SetQuickMenuFlags(WORD flags) { m_QuickMenuFlags = flags; }

    // Quick menu (never sent to the module): the entry of this record in a set's quick-menu
    // string, and taking the flags back from such a string (see QuickMenu.h).
    int EncodeQuickMenu(BYTE* buffer, UINT room, UINT* written) const;
    int DecodeQuickMenu(const BYTE* data, UINT size);
    // Equal settings and signal-source parts; quick-menu flags do not count.
    bool IsEqual(const CAE& other) const;

private:
    CString m_LogID;
    BYTE m_ID = 255;
    AEOffsetRange m_AEOffsetRange = eUnknownAEOffsetRange;
    BOOL m_AEAutoOffset = FALSE;
    AEInput m_AEInput = eUnknownAEInput;
    AESignalSmoothing m_AESignalSmoothing = eUnknownAESignalSmoothing;
    AEFrequencyRange m_FrequencyRange = eUnknownAEFrequencyRange;
    BYTE m_AEAmplification = 0;
    BYTE m_AEOffset = 0;
    CrashAmplification m_CrashAmplification = eUnknownCrashAmplification;
    BYTE m_CrashOffset = 0;
    BYTE m_CrashLimit = 0;
    WORD m_QuickMenuFlags = 0;
};

}  // namespace Harrier
