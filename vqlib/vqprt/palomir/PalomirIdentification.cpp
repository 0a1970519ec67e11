/*
 * Checks the length of a received identification record, leaves the field decoding to
 * CIdentificationFields, and turns the scaled numbers into display text.
 */
#include "vqlib/vqprt/palomir/PalomirIdentification.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

namespace Palomir {

CPalomirIdentification::CPalomirIdentification(const char* name) : m_Name(name != nullptr ? name : "notSet") {}

int CPalomirIdentification::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    // Too short an input leaves the fields unchanged.
    if (data == nullptr || length < kRecordSize)
        return 0;
    DecodeFields(data);
    if (consumed != nullptr)
        *consumed = kRecordSize;
    return 1;
}

CString CPalomirIdentification::GetSoftwareVersionText() const
{
    CString text;
    // The divisor is a double: an integer division would turn 23 into 2 and would not match the %f
    // conversion.
    text.Format("%.1f", SoftwareVersion / 10.0);
    return text;
}

CString CPalomirIdentification::GetTNumberText() const
{
    CString text;
    // Two decimals keep the leading zero of the hundredths: 5 gives T0.05, 120 gives T1.20.
    text.Format("T%.2f", TNumber / 100.0);
    return text;
}

CString CPalomirIdentification::GetSerialNumberText() const
{
    CString text;
    text.Format("%d", GetSerialNumber());
    return text;
}

void CPalomirIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    const char* id = m_Name.GetString();
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "CPalomirIdentification");
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    LogFields(id, Counts::Signed);
}

}  // namespace Palomir
