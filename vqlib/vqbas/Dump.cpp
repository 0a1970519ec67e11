/*
 * Renders a byte block as text. GetDump joins the lines that GetDumpLine builds, and both take
 * their bounds from GetLineCount, so an empty block or a zero line width ends in FALSE before a
 * byte is read.
 */
#include "vqlib/vqbas/Dump.h"

#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cctype>

namespace Base {

UINT CDump::GetLineCount() const
{
    if (m_pData == nullptr || m_nCount == 0 || m_nBytesPerLine == 0)
        return 0;
    // Rounds up: 45 bytes at 20 per line give (45 + 19) / 20 = 3 lines.
    return (m_nCount + m_nBytesPerLine - 1) / m_nBytesPerLine;
}

BOOL CDump::GetDumpLine(UINT nLine, CString& rText) const
{
    if (nLine >= GetLineCount())
        return FALSE;
    const UINT first = nLine * m_nBytesPerLine;
    const UINT count = m_nCount - first < m_nBytesPerLine ? m_nCount - first : m_nBytesPerLine;
    rText.Empty();
    for (UINT i = 0; i < m_nIndent; ++i)
        rText += '\t';
    if (m_bShowAddress) {
        const UINT address = m_nBaseAddress + first;
        if (m_nAddressFormat == eDecimal)
            rText.AppendFormat("%010u  ", address);
        else
            rText.AppendFormat("0x%08X  ", address);
    }
    for (UINT i = 0; i < count; ++i)
        rText += FormatString(m_strValueFormat, static_cast<unsigned>(m_pData[first + i]));
    if (m_bShowAscii) {
        // The width follows the address format, not m_strValueFormat, so the columns align when a
        // byte prints 5 characters ("%03d, ") with decimal addresses or 6 ("0x%02X, ") with
        // hexadecimal ones.
        const int blanksPerByte = m_nAddressFormat == eDecimal ? 5 : 6;
        for (UINT i = count; i < m_nBytesPerLine; ++i)
            for (int b = 0; b < blanksPerByte; ++b)
                rText += ' ';
        rText += '\t';
        for (UINT i = 0; i < count; ++i) {
            const BYTE c = m_pData[first + i];
            rText += (c < 0x80 && std::isprint(c)) ? static_cast<char>(c) : '.';
        }
    }
    return TRUE;
}

BOOL CDump::GetDump(CString& rText) const
{
    rText.Empty();
    const UINT lines = GetLineCount();
    for (UINT line = 0; line < lines; ++line) {
        CString text;
        if (!GetDumpLine(line, text)) {
            BASE_CHECK_FALSE("GetDumpLine failed");
            continue;
        }
        if (line > 0)
            rText += "\r\n";
        rText += text;
    }
    return lines > 0;
}

}  // namespace Base
