// Palomir::CSet: one parameter set of the Palomir sensor module (set number, sensor input,
// frequency range, the amplifications and offset) and its 18-byte wire form, the payload behind
// the four header bytes of a command-16 telegram.
//
//   offset  0      set number
//           3      input: 0 S1, 1 S2
//           5      frequency range: 1 MiddleLow, 2 MiddleHigh
//           6, 7   AE amplification, AE offset
//           15     crash amplification
//           other  reserved: 0xFF when encoded, ignored when decoded
//
// A plain value: any thread, owned by whoever holds it. The name is the log ID under which the
// set logs itself; assignment copies the values, never the name.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Palomir {

// Sensor input of a set.
enum EInput : int { eUndefinedInput = -1, eS1 = 0, eS2 = 1 };
// Frequency range of the acoustic-emission channel.
enum EAEFrequencyRange : int { eUnknownAEFrequencyRange = -1, eMiddleLow = 1, eMiddleHigh = 2 };

class CSet {
public:
    // Bytes of the wire form.
    static constexpr UINT kRecordSize = 18;

    explicit CSet(const char* name = "notSet");
    CSet(const CSet& other);
    CSet& operator=(const CSet& other);
    ~CSet() = default;

    // Writes the wire form into `buffer` (bufferSize bytes, at least kRecordSize): 1 with
    // *length 18. 0 with *length 0 when the buffer is missing or too small, or when the input or
    // the frequency range is undefined.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* length) const;
    // Reads the wire form: 1 with *consumed 18. 0 when fewer than 18 bytes are given or the
    // input or frequency range is not one of the known values (the other fields are read all
    // the same, the unknown one becomes undefined).
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    // The set at level "ProtocolDetail" under its name.
    void Log() const;

    const char* GetName() const { return m_Name; }
    BYTE GetSetNumber() const { return m_SetNumber; }
    int GetInput() const { return m_Input; }
    int GetFrequencyRange() const { return m_FrequencyRange; }
    BYTE GetAEAmplification() const { return m_AEAmplification; }
    BYTE GetAEOffset() const { return m_AEOffset; }
    BYTE GetCrashAmplification() const { return m_CrashAmplification; }

    void SetInput(int input) { m_Input = input; }
    void SetFrequencyRange(int frequencyRange) { m_FrequencyRange = frequencyRange; }
    void SetAEAmplification(BYTE value) { m_AEAmplification = value; }
    void SetAEOffset(BYTE value) { m_AEOffset = value; }
    void SetCrashAmplification(BYTE value) { m_CrashAmplification = value; }

    // "S1", "S2", any other value "UndefinedInput".
    static const char* InputToString(int input);
    // "MiddleLow", "MiddleHigh", any other value "UnknownAEFrequencyRange".
    static const char* FrequencyRangeToString(int frequencyRange);

private:
    CString m_Name;
    BYTE m_SetNumber = 255;
    int m_Input = eUndefinedInput;                    // EInput
    int m_FrequencyRange = eUnknownAEFrequencyRange;  // EAEFrequencyRange
    BYTE m_AEAmplification = 255;
    BYTE m_AEOffset = 255;
    BYTE m_CrashAmplification = 0;
};

}  // namespace Palomir
