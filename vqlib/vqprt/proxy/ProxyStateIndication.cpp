/*
 * Converts a proxy state report to and from its telegram bytes. The setters accept over-long texts
 * and merely report them; Encode is where the limit is enforced, before anything is written.
 * Decode walks the three length bytes in turn, each giving the position of the next, and takes
 * over values only once the whole telegram has passed.
 */
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/BaseLog.h"

#include <cstring>

namespace Proxy {

namespace {

constexpr DWORD kCommandOffset = 0;
constexpr DWORD kSourceOffset = 1;
constexpr DWORD kDestinationOffset = 2;
constexpr DWORD kSubCodeOffset = 3;
constexpr DWORD kSeverityOffset = 4;
constexpr DWORD kTypeOffset = 5;
constexpr DWORD kFirstLengthOffset = 6;
constexpr BYTE kStateSubCode = 1;

bool IsShortEnough(const CString& text)
{
    return text.GetLength() <= CProxyStateIndication::kMaxTextLength;
}

void ReportTooLong(const char* expression)
{
    Base::ReportFailedCheck(Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expression,
                            nullptr, true, "string to large");
}

// Writes the length byte and the characters, and returns the position after them. It checks
// nothing itself: Encode must have limited the text and the total size first, since a length of
// 256 would be written as 0 while 256 bytes were still copied.
BYTE* PutText(BYTE* out, const CString& text)
{
    *out++ = static_cast<BYTE>(text.GetLength());
    std::memcpy(out, text.GetString(), static_cast<size_t>(text.GetLength()));
    return out + text.GetLength();
}

}  // namespace

void CProxyStateIndication::SetParameter1(const CString& text)
{
    m_Parameter1 = text;
    if (!IsShortEnough(text))
        ReportTooLong("rParam1.GetLength() < 255");
}

void CProxyStateIndication::SetParameter2(const CString& text)
{
    m_Parameter2 = text;
    if (!IsShortEnough(text))
        ReportTooLong("rParam2.GetLength() < 255");
}

DWORD CProxyStateIndication::GetEncodedLength() const
{
    return kFixedLength +
           static_cast<DWORD>(m_Parameter1.GetLength() + m_Parameter2.GetLength() + m_LinkID.GetLength());
}

bool CProxyStateIndication::Encode(BYTE source, BYTE destination, CMessageBuffer& buffer) const
{
    if (!IsShortEnough(m_Parameter1)) {
        ReportTooLong("rParam1.GetLength() < 255");
        return false;
    }
    if (!IsShortEnough(m_Parameter2)) {
        ReportTooLong("rParam2.GetLength() < 255");
        return false;
    }
    // The link ID is ours (32 characters); a longer one cannot be carried either.
    if (m_LinkID.GetLength() > kMaxTextLength)
        return false;
    const DWORD length = GetEncodedLength();
    // Last check before the first write, so a refusal leaves the buffer as it was. Texts of 12, 1
    // and 32 characters need 9 + 45 = 54 bytes.
    if (buffer.m_pData == nullptr || buffer.m_nCapacity < length)
        return false;
    BYTE* out = buffer.m_pData;
    out[kCommandOffset] = ModuleTelegram::kProxyState;
    out[kSourceOffset] = source;
    out[kDestinationOffset] = destination;
    out[kSubCodeOffset] = kStateSubCode;
    out[kSeverityOffset] = m_Severity;
    out[kTypeOffset] = m_Type;
    BYTE* next = out + kFirstLengthOffset;
    next = PutText(next, m_Parameter1);
    next = PutText(next, m_Parameter2);
    PutText(next, m_LinkID);
    buffer.m_nLength = length;
    return true;
}

bool CProxyStateIndication::Decode(const CMessageBuffer& buffer)
{
    m_Parameter1.Empty();
    m_Parameter2.Empty();
    m_LinkID.Empty();
    const BYTE* in = buffer.m_pData;
    const DWORD n = buffer.m_nLength;
    if (in == nullptr || n <= kFirstLengthOffset)
        return false;
    const DWORD l1 = in[kFirstLengthOffset];
    // The second length byte sits at 7 + l1, and at least one byte must follow it. For "100", an
    // empty text and a 32-character ID, l1 is 3, l2 is read at 10, p is 11 and n must be 11 + 1 +
    // 32 = 44.
    if (l1 + 8 >= n)
        return false;
    const DWORD l2 = in[7 + l1];
    const DWORD p = 8 + l1 + l2;  // position of L3
    if (p + 1 >= n)
        return false;
    const DWORD l3 = in[p];
    if (n != p + 1 + l3)
        return false;
    // Severity and type are assigned only past this point, so a refused telegram empties the texts
    // but keeps the old codes.
    if (in[kCommandOffset] != ModuleTelegram::kProxyState || in[kSubCodeOffset] != kStateSubCode)
        return false;
    m_Severity = in[kSeverityOffset];
    m_Type = in[kTypeOffset];
    const auto text = [in](DWORD offset, DWORD length) {
        return CString(reinterpret_cast<const char*>(in + offset), static_cast<int>(length));
    };
    m_Parameter1 = text(7, l1);
    m_Parameter2 = text(8 + l1, l2);
    m_LinkID = text(p + 1, l3);
    return true;
}

}  // namespace Proxy
