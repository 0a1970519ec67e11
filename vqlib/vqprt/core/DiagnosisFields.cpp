/*
 * Unpacks a diagnosis record's bytes into the members, the fixed part first, then the text from
 * what is left.
 */
#include "vqlib/vqprt/core/DiagnosisFields.h"

#include <algorithm>

namespace {

WORD DiagnosisWord(const BYTE* data)
{
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return static_cast<WORD>(data[0] | (data[1] << 8));
}

}  // namespace

UINT CDiagnosisFields::DecodeFields(const BYTE* data, UINT length)
{
    CurrentTemperature = data[0];
    MaxTemperature = data[1];
    Status = data[2];
    DiagByte4 = data[3];
    PICVersion = DiagnosisWord(data + 4);
    SignalCount = DiagnosisWord(data + 6);
    CurrentProfibusCommunicationClock = DiagnosisWord(data + 8);
    DiagWord4 = DiagnosisWord(data + 10);
    DiagWord5 = DiagnosisWord(data + 12);
    DiagWord6 = DiagnosisWord(data + 14);
    const BYTE* text = data + kFixedSize;
    // Without a zero byte the search stops at the record's end; a length of exactly 16 gives an
    // empty text.
    const BYTE* textEnd = std::find(text, data + length, BYTE{0});
    DiagText = CString(reinterpret_cast<const char*>(text), static_cast<int>(textEnd - text));
    return kFixedSize + static_cast<UINT>(textEnd - text);
}
