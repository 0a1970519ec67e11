// Base::CDataString: bytes and their hexadecimal text (see DataString.h).
#include "vqlib/vqbas/DataString.h"

#include "vqlib/vqbas/BaseLog.h"

#include <cstdio>
#include <cstring>

namespace Base {

CDataString::CDataString(UINT capacity) : m_Buffer(capacity, 0) {}

void CDataString::SetString(const char* text)
{
    // Reset first, so a rejected text leaves a length of 0.
    m_Used = 0;
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || length % 2 != 0) {
        BASE_LOG(BASE_LEVEL_WARNING, "failed due invalid Length");
        return;
    }
    // Growing replaces the old contents with zeros; a buffer that is large enough keeps its bytes
    // beyond the new ones.
    if (m_Buffer.size() < length / 2)
        m_Buffer.assign(length, 0);
    // "0AFF" has length 4 and gives two bytes, 0x0A and 0xFF.
    for (size_t i = 0; i < length / 2; ++i) {
        const char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
        unsigned value = 0;
        if (std::sscanf(pair, "%02x", &value) == 1)
            m_Buffer[i] = static_cast<BYTE>(value);
    }
    m_Used = static_cast<UINT>(length / 2);
    m_Text = text;
}

int CDataString::SetData(UINT n)
{
    // The bytes must already be in the buffer, written through GetBuffer; n only says how many
    // count.
    if (n > m_Buffer.size())
        return 0;
    m_Text.Empty();
    m_Used = n;
    for (UINT i = 0; i < n; ++i)
        m_Text.AppendFormat("%02X", static_cast<unsigned>(m_Buffer[i]));
    return 1;
}

const BYTE* CDataString::GetData(UINT* size) const
{
    if (size)
        *size = m_Used;
    return m_Buffer.data();
}

}  // namespace Base
