// CDiagnosisFields: the diagnosis data every device family's diagnosis record carries (the answer
// to command 0x11, sub-code 9, from its record on): 16 fixed bytes, then a text up to a zero byte
// or the end of the record:
//
//   offset  0      current temperature
//           1      maximum temperature
//           2      status byte (the family says what its bits mean)
//           3      DiagByte4
//           4..15  six little-endian words: PIC version, signal count, current Profibus
//                  communication clock, DiagWord4, DiagWord5, DiagWord6
//           16..   the diagnosis text
//
// The family's record keeps its own log header and reading of the status byte and builds on
// these fields and their getters.
// A plain value; used by one thread at a time; belongs to the record that holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/FieldLog.h"

class CDiagnosisFields {
public:
    static constexpr UINT kFixedSize = 16;  // bytes before the text

    BYTE GetCurrentTemperature() const { return CurrentTemperature; }
    BYTE GetMaxTemperature() const { return MaxTemperature; }
    BYTE GetStatus() const { return Status; }
    BYTE GetDiagByte4() const { return DiagByte4; }
    WORD GetPICVersion() const { return PICVersion; }
    WORD GetSignalCount() const { return SignalCount; }
    WORD GetCurrentProfibusCommunicationClock() const { return CurrentProfibusCommunicationClock; }
    WORD GetDiagWord4() const { return DiagWord4; }
    WORD GetDiagWord5() const { return DiagWord5; }
    WORD GetDiagWord6() const { return DiagWord6; }
    const CString& GetDiagText() const { return DiagText; }

    // Reads `length` bytes at `data` (at least kFixedSize, checked by the caller); the number of
    // bytes read: kFixedSize and the text without its zero.
    UINT DecodeFields(const BYTE* data, UINT length);

    // The field lines at "ProtocolDetail", each under `logID` or without an ID when it is null:
    // the temperatures, then what `statusLines` logs (the family's reading of the status byte),
    // then the rest.
    template <class StatusLines>
    void LogFields(const char* logID, StatusLines&& statusLines) const
    {
        PROTOCOL_FIELD_LINE(logID, "CurrentTemperature %d", CurrentTemperature);
        PROTOCOL_FIELD_LINE(logID, "MaxTemperature= %d", MaxTemperature);
        statusLines();
        PROTOCOL_FIELD_LINE(logID, "DiagByte4= %d", DiagByte4);
        PROTOCOL_FIELD_LINE(logID, "PICVersion= %d", PICVersion);
        PROTOCOL_FIELD_LINE(logID, "SignalCount= %d", SignalCount);
        PROTOCOL_FIELD_LINE(logID, "CurrentProfibusCommunicationClock= %d", CurrentProfibusCommunicationClock);
        PROTOCOL_FIELD_LINE(logID, "DiagWord4= %d", DiagWord4);
        PROTOCOL_FIELD_LINE(logID, "DiagWord5= %d", DiagWord5);
        PROTOCOL_FIELD_LINE(logID, "DiagWord6= %d", DiagWord6);
        PROTOCOL_FIELD_LINE(logID, "DiagText= %s", DiagText.GetString());
    }

protected:
    BYTE CurrentTemperature = 0;
    BYTE MaxTemperature = 0;
    BYTE Status = 0;
    BYTE DiagByte4 = 0;
    WORD PICVersion = 0;
    WORD SignalCount = 0;
    WORD CurrentProfibusCommunicationClock = 0;
    WORD DiagWord4 = 0;
    WORD DiagWord5 = 0;
    WORD DiagWord6 = 0;
    CString DiagText;
};
