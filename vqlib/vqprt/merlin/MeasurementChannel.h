// Merlin::CMeasurementChannel: one measuring channel of the Merlin gauging module, 23 bytes after
// the sub-code of command 0x10 / 1: number, a 4- and a 12-character text (every byte a character,
// NUL included, so a decoded text encodes back byte for byte), the probe factor and the secto
// rate (16 bits on the wire).
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Merlin {

class CMeasurementChannel {
public:
    static constexpr UINT kRecordSize = 23;
    static constexpr int kShortTextWidth = 4;
    static constexpr int kLongTextWidth = 12;

    CMeasurementChannel() = default;
    CMeasurementChannel(const CMeasurementChannel&) = default;
    CMeasurementChannel& operator=(const CMeasurementChannel&) = default;

    // Exactly 23 bytes; any other size is reported, leaves the record unchanged and gives FALSE.
    BOOL Decode(const BYTE* pData, UINT nSize);
    // Writes 23 bytes and returns 23; a buffer under 23 bytes is reported and gives 0 with
    // nothing written. A text shorter than its field is reported per missing character and
    // padded with blanks.
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    void Log() const;

    BYTE GetNumber() const { return m_Number; }
    void SetNumber(BYTE number) { m_Number = number; }
    const CString& GetShortText() const { return m_ShortText; }
    void SetShortText(const CString& text) { m_ShortText = text; }
    const CString& GetLongText() const { return m_LongText; }
    void SetLongText(const CString& text) { m_LongText = text; }
    int GetTasterfaktor() const { return m_Tasterfaktor; }
    void SetTasterfaktor(int factor) { m_Tasterfaktor = factor; }
    int GetSectoRate() const { return m_SectoRate; }
    void SetSectoRate(int rate) { m_SectoRate = rate; }

private:
    BYTE m_Number = 0;
    CString m_ShortText;
    CString m_LongText;
    int m_Tasterfaktor = 0;  // probe factor in 1/65536
    int m_SectoRate = 0;     // 0 to 65535 as received; the low 16 bits are sent
};

}  // namespace Merlin
