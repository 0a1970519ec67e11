// Merlin::CSequenceSettings: one measuring sequence of the Merlin gauging module, 24 bytes after
// the sub-code of command 0x10 / 4: number, configuration type, a 20-character name (every byte a
// character), pairing (kept as received, sent as 1 or 0) and the number of its bitmap.
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Merlin {

class CSequenceSettings {
public:
    static constexpr UINT kRecordSize = 24;
    static constexpr int kNameWidth = 20;

    CSequenceSettings() = default;
    CSequenceSettings(const CSequenceSettings&) = default;
    CSequenceSettings& operator=(const CSequenceSettings&) = default;

    // Exactly 24 bytes; any other size is reported, leaves the record unchanged and gives FALSE.
    BOOL Decode(const BYTE* pData, UINT nSize);
    // Writes 24 bytes and returns 24; a buffer under 24 bytes is reported and gives 0. A name
    // shorter than 20 characters is reported per missing character and padded with blanks.
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    void Log() const;

    BYTE GetNumber() const { return m_Number; }
    void SetNumber(BYTE number) { m_Number = number; }
    BYTE GetConfigurationType() const { return m_ConfigurationType; }
    void SetConfigurationType(BYTE type) { m_ConfigurationType = type; }
    const CString& GetSequenceName() const { return m_SequenceName; }
    void SetSequenceName(const CString& name) { m_SequenceName = name; }
    int GetPaaren() const { return m_Paaren; }
    void SetPaaren(int paaren) { m_Paaren = paaren; }
    BYTE GetBitmapNumber() const { return m_BitmapNumber; }
    void SetBitmapNumber(BYTE number) { m_BitmapNumber = number; }

private:
    BYTE m_Number = 0;
    BYTE m_ConfigurationType = 0;
    CString m_SequenceName;
    int m_Paaren = 0;  // pairing: the byte as received; any non-zero value is sent as 1
    BYTE m_BitmapNumber = 0;
};

}  // namespace Merlin
