// Wren::CBalConfiguration: the balancer configuration of the Wren pre-balancer (command 17,
// sub-codes 0 to 3: the configuration in use and its minimum, default and maximum values). The
// 14-byte wire form exchanges the per-plane bytes when the protocol's swap flag is set.
//
//   byte 0    bit 0 Plane1Input is 1 ("NPN"), bit 1 Plane2Input is 1, bit 2 RPMLimitLocked
//   byte 1    0
//   bytes 2-3 a word carried unchanged (little-endian)
//   bytes 4-7 plane 1's RPM, amplitude and XY data-rate codes and XY configuration (plane 2's
//             when swapped)
//   bytes 8-11 the same of plane 2 (plane 1's when swapped)
//   byte 12   MaxDiagnosisDatrate in bits 4-7
//   byte 13   ConfigurationDiagnosis
//
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CBalConfiguration {
public:
    // Speed sensor inputs.
    enum { ePNP = 0, eNPN = 1 };
    static constexpr UINT kSize = 14;  // bytes of the wire form

    explicit CBalConfiguration(const char* logID = nullptr);

    // Writes the 14 bytes into `buffer` (at least kSize bytes); 1 with *written 14, else 0.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* written, BOOL swap) const;
    // Reads the 14 bytes; 1 with *consumed 14, else 0 (fields read so far stay changed).
    int Decode(const BYTE* data, UINT length, UINT* consumed, BOOL swap);
    void Log() const;

    // Every field but the log ID.
    bool operator==(const CBalConfiguration& other) const;
    bool operator!=(const CBalConfiguration& other) const { return !(*this == other); }

    const char* GetLogID() const { return m_LogID; }
    int GetPlane1Input() const { return m_Plane1Input; }
    void SetPlane1Input(int input) { m_Plane1Input = input; }
    int GetPlane2Input() const { return m_Plane2Input; }
    void SetPlane2Input(int input) { m_Plane2Input = input; }
    BOOL GetRPMLimitLocked() const { return m_RPMLimitLocked; }
    void SetRPMLimitLocked(BOOL locked) { m_RPMLimitLocked = locked; }
    WORD GetWord() const { return m_Word; }
    void SetWord(WORD word) { m_Word = word; }
    BYTE GetPlane1MaxRPMDataRate() const { return m_Plane1MaxRPMDataRate; }
    void SetPlane1MaxRPMDataRate(BYTE rate) { m_Plane1MaxRPMDataRate = rate; }
    BYTE GetPlane1MaxUnbalanceAmplitudeDatarate() const { return m_Plane1MaxUnbalanceAmplitudeDatarate; }
    void SetPlane1MaxUnbalanceAmplitudeDatarate(BYTE rate) { m_Plane1MaxUnbalanceAmplitudeDatarate = rate; }
    BYTE GetPlane1MaxXYDatarate() const { return m_Plane1MaxXYDatarate; }
    void SetPlane1MaxXYDatarate(BYTE rate) { m_Plane1MaxXYDatarate = rate; }
    BYTE GetPlane1ConfigurationXY() const { return m_Plane1ConfigurationXY; }
    void SetPlane1ConfigurationXY(BYTE value) { m_Plane1ConfigurationXY = value; }
    BYTE GetPlane2MaxRPMDataRate() const { return m_Plane2MaxRPMDataRate; }
    void SetPlane2MaxRPMDataRate(BYTE rate) { m_Plane2MaxRPMDataRate = rate; }
    BYTE GetPlane2MaxUnbalanceAmplitudeDatarate() const { return m_Plane2MaxUnbalanceAmplitudeDatarate; }
    void SetPlane2MaxUnbalanceAmplitudeDatarate(BYTE rate) { m_Plane2MaxUnbalanceAmplitudeDatarate = rate; }
    BYTE GetPlane2MaxXYDatarate() const { return m_Plane2MaxXYDatarate; }
    void SetPlane2MaxXYDatarate(BYTE rate) { m_Plane2MaxXYDatarate = rate; }
    BYTE GetPlane2ConfigurationXY() const { return m_Plane2ConfigurationXY; }
    void SetPlane2ConfigurationXY(BYTE value) { m_Plane2ConfigurationXY = value; }
    BYTE GetMaxDiagnosisDatrate() const { return m_MaxDiagnosisDatrate; }
    void SetMaxDiagnosisDatrate(BYTE rate) { m_MaxDiagnosisDatrate = rate; }  // a 4-bit code
    BYTE GetConfigurationDiagnosis() const { return m_ConfigurationDiagnosis; }
    void SetConfigurationDiagnosis(BYTE value) { m_ConfigurationDiagnosis = value; }

    static const char* InputToString(int input);

private:
    CString m_LogID;
    int m_Plane1Input = ePNP;
    int m_Plane2Input = ePNP;
    BOOL m_RPMLimitLocked = FALSE;
    WORD m_Word = 0xFFFF;
    BYTE m_Plane1MaxRPMDataRate = 0xFF;
    BYTE m_Plane1MaxUnbalanceAmplitudeDatarate = 0xFF;
    BYTE m_Plane1MaxXYDatarate = 0xFF;
    BYTE m_Plane1ConfigurationXY = 0xFF;
    BYTE m_Plane2MaxRPMDataRate = 0xFF;
    BYTE m_Plane2MaxUnbalanceAmplitudeDatarate = 0xFF;
    BYTE m_Plane2MaxXYDatarate = 0xFF;
    BYTE m_Plane2ConfigurationXY = 0xFF;
    BYTE m_MaxDiagnosisDatrate = 0xFF;
    BYTE m_ConfigurationDiagnosis = 0xFF;
};

}  // namespace Wren
