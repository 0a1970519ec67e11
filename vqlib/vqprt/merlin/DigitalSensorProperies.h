// Merlin::CDigitalSensorProperies (so spelled): the properties of one digital sensor of the
// Merlin gauging module, 33 bytes after the sub-code and the sensor number of command 0x10 / 7:
// short name, identification, enable flag, gauge-head type, software version (texts end at
// their first NUL) and four status bytes.
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Merlin {

class CDigitalSensorProperies {
public:
    static constexpr UINT kRecordSize = 33;
    static constexpr int kKurzbezeichnungWidth = 4;
    static constexpr int kMesskopftypWidth = 6;
    static constexpr int kSoftwareversionWidth = 16;

    CDigitalSensorProperies() = default;

    // Exactly 33 bytes, else reported and FALSE with the record unchanged. An identification of
    // 128 or more is reported, taken all the same, and gives FALSE.
    BOOL Decode(const BYTE* pData, UINT nSize);
    // Writes the fields that pass their checks and returns 33, or 0 when a check failed (a text
    // too long, an identification of 128 or more; that field is left unwritten) or the buffer
    // is under 33 bytes (then nothing is written). Byte 5 is written as 0.
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    void Log() const;

    const CString& GetKurzbezeichnung() const { return m_Kurzbezeichnung; }
    void SetKurzbezeichnung(const CString& text) { m_Kurzbezeichnung = text; }
    BYTE GetIdentifikation() const { return m_Identifikation; }
    void SetIdentifikation(BYTE id) { m_Identifikation = id; }
    int GetFreigabe() const { return m_Freigabe; }
    void SetFreigabe(int freigabe) { m_Freigabe = freigabe; }
    const CString& GetMesskopftyp() const { return m_Messkopftyp; }
    void SetMesskopftyp(const CString& text) { m_Messkopftyp = text; }
    const CString& GetSoftwareversion() const { return m_Softwareversion; }
    void SetSoftwareversion(const CString& text) { m_Softwareversion = text; }
    BYTE GetStatus(int index) const { return index >= 0 && index < 4 ? m_Status[index] : 0; }  // 0 = Status1
    void SetStatus(int index, BYTE value)
    {
        if (index >= 0 && index < 4)
            m_Status[index] = value;
    }

private:
    CString m_Kurzbezeichnung;  // short name, at most 4 characters
    BYTE m_Identifikation = 0;  // 0 to 127
    int m_Freigabe = 0;         // enabled (1) or not (0)
    CString m_Messkopftyp;      // gauge-head type, at most 6 characters
    CString m_Softwareversion;  // at most 16 characters
    BYTE m_Status[4] = {};      // Status1 to Status4
};

}  // namespace Merlin
