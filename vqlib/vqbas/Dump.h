// Base::CDump: a block of bytes written as dump lines, each with an optional indent (tabs), the
// address of its first byte (decimal "%010d  " or hexadecimal "0x%08X  "), its bytes in a value
// format (default "0x%02X, ") and an optional ASCII column after a tab (printable characters
// as themselves, others as '.'). A short last line is padded before the ASCII column (5 blanks
// per missing byte in decimal address format, 6 in hexadecimal) so that the columns align.
//
// Threads: any; a plain value used by one thread. Ownership: the bytes belong to the caller
// and must outlive the dump object.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Base {

class CDump {
public:
    enum EAddressFormat : int { eDecimal = 0, eHexadecimal = 1 };

    CDump(const BYTE* pData = nullptr, UINT nCount = 0) : m_pData(pData), m_nCount(nCount) {}

    void SetData(const BYTE* pData, UINT nCount)
    {
        m_pData = pData;
        m_nCount = nCount;
    }
    void SetBytesPerLine(UINT nBytes) { m_nBytesPerLine = nBytes; }
    void SetIndent(UINT nTabs) { m_nIndent = nTabs; }
    void SetAddressFormat(int format) { m_nAddressFormat = format; }
    // A printf format with one unsigned conversion ("%03d, ").
    void SetValueFormat(const char* format) { m_strValueFormat = format; }
    void ShowAddress(BOOL show) { m_bShowAddress = show; }
    void ShowAscii(BOOL show) { m_bShowAscii = show; }
    void SetBaseAddress(UINT address) { m_nBaseAddress = address; }

    // The number of lines (0 without bytes or with 0 bytes per line).
    UINT GetLineCount() const;
    // Line `nLine` (0-based); FALSE without bytes, with 0 bytes per line or past the last line.
    BOOL GetDumpLine(UINT nLine, CString& rText) const;
    // Every line, joined by "\r\n" (none after the last).
    BOOL GetDump(CString& rText) const;

private:
    const BYTE* m_pData;
    UINT m_nCount;
    UINT m_nBytesPerLine = 20;
    UINT m_nIndent = 0;
    int m_nAddressFormat = eHexadecimal;
    CString m_strValueFormat = "0x%02X, ";
    BOOL m_bShowAddress = TRUE;
    BOOL m_bShowAscii = TRUE;
    UINT m_nBaseAddress = 0;
};

}  // namespace Base
