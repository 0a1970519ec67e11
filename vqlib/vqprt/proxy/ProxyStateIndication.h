// Proxy::CProxyStateIndication: the proxy state telegram (command 5, sub-code 1): severity,
// type code, two parameter texts and the sending link's unique ID, each text preceded by its
// length byte. The proxy builds it to report its state to control centers and decodes the ones
// that come back to detect loops; the control decodes it to show the report.
//
//   0 command 5 | 1 source | 2 destination | 3 1 | 4 severity | 5 type |
//   6 L1 | parameter 1 | L2 | parameter 2 | L3 | link ID        (9 + L1 + L2 + L3 bytes)
//
// Frame encoding (CRC, 7-bit packing) is left to the caller. Used on one thread; a value object.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"
#include "vqlib/vqprt/proxy/MessageBuffer.h"

namespace Proxy {

class CProxyStateIndication : public CLogMessageTypes {
public:
    // Texts of 255 or more characters never go into a telegram.
    static constexpr int kMaxTextLength = 254;
    // Header bytes and the three length bytes.
    static constexpr DWORD kFixedLength = 9;

    CProxyStateIndication() = default;
    CProxyStateIndication(BYTE severity, BYTE type) : m_Severity(severity), m_Type(type) {}

    void SetSeverity(BYTE severity) { m_Severity = severity; }
    void SetType(BYTE type) { m_Type = type; }
    // Store the text; a text of 255 or more characters is reported (Encode then refuses).
    void SetParameter1(const CString& text);
    void SetParameter2(const CString& text);
    void SetLinkID(const CString& id) { m_LinkID = id; }

    BYTE GetSeverity() const { return m_Severity; }
    BYTE GetType() const { return m_Type; }
    // The control's names of the two codes: the state code is the severity, the second code
    // the type.
    int GetStateCode() const { return m_Severity; }
    int GetSecondCode() const { return m_Type; }
    const CString& GetParameter1() const { return m_Parameter1; }
    const CString& GetParameter2() const { return m_Parameter2; }
    const CString& GetLinkID() const { return m_LinkID; }
    // Bytes of the encoded telegram.
    DWORD GetEncodedLength() const;

    // Writes the telegram into the buffer (length = the telegram's length). False when a
    // parameter is too long or the buffer cannot hold it; the buffer is unchanged then.
    bool Encode(BYTE source, BYTE destination, CMessageBuffer& buffer) const;
    // Reads a telegram; all three texts are emptied first. False for anything but exactly one
    // well-formed state telegram (trailing bytes or an empty link ID included).
    bool Decode(const CMessageBuffer& buffer);

private:
    BYTE m_Severity = Severity_Information;
    BYTE m_Type = 0;
    CString m_Parameter1;
    CString m_Parameter2;
    CString m_LinkID;
};

}  // namespace Proxy
