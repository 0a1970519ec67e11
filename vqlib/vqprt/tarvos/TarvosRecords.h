// The three records of the Tarvos balancer client, decoded from the module's telegrams (offsets
// from the command byte): the identification (answer 0x11-8, at least 49 bytes), the active set
// (0x10, at least 9 bytes) and the module state (0x08, at least 8 bytes); with their code
// tables for the log. Decoders never read past the length given.
// Plain values; the user-interface thread of the client that decodes them.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/IdentificationFields.h"

namespace Tarvos {

// The fields (ModuleTyp ... WorkingHours) are the protocol core's CIdentificationFields, read
// from bytes 4..19; the article number from bytes 9..11, byte 9 first.
class CModuleIdentification : public CIdentificationFields {
public:
    explicit CModuleIdentification(const char* logName = nullptr);
    // Bytes 4..19 of a telegram of at least 20 bytes; false (nothing changed) when shorter.
    bool Decode(const BYTE* telegram, UINT length);
    void Log() const;

    CString m_LogName;
    using CIdentificationFields::ArticleNumber;
    using CIdentificationFields::CalendarWeekOfProduction;
    using CIdentificationFields::ModuleTyp;
    using CIdentificationFields::SerialNumber;
    using CIdentificationFields::SoftwareVersion;
    using CIdentificationFields::TNumber;
    using CIdentificationFields::WorkingHours;
    using CIdentificationFields::YearOfProduction;
};

class CSet {
public:
    explicit CSet(const char* logName = nullptr);
    // Set number, RPM factor and sensor adaption from bytes 4, 5 and 8 of a telegram of at least
    // 9 bytes; false (nothing changed) when shorter.
    bool Decode(const BYTE* telegram, UINT length);
    void Log() const;
    // "Div6", "Div3", ... "Value31", "UnknownAdaption" for 255; any other code "invalid" after the
    // check "impossible" with the box.
    static const char* SensorAdaptionToString(int code);

    CString m_LogName;
    BYTE Set = 255;
    BYTE RPMFactor = 255;
    int SensorAdaption = 255;
};

class CModuleStateResponse {
public:
    explicit CModuleStateResponse(const char* logName = nullptr);
    // State (above 10 stored as 255), parameter (above 5 as 255) and the flags of bytes 5 and 7
    // of a telegram of at least 8 bytes; false (nothing changed) when shorter.
    bool Decode(const BYTE* telegram, UINT length);
    void Log() const;

    CString m_LogName;
    int ModuleState = 255;
    int Parameter = 255;
    int UILocked = 0;    // byte 5 bit 7
    int OutOfLock = 0;   // byte 7 bit 5
    int InvalidRPM = 0;  // byte 7 bit 3
};

// The code tables of the module state.
class CModuleStateRequest {
public:
    enum { ePrebalancingStart = 7, eInvalid = 255 };
    // "Idle" ... "TwoPlaneBalancingStart", "InvalidState" for 255; any other "invalid" after the
    // check "impossible" with the box.
    static const char* ModuleStateToString(int state);
    // "NoSBA", "SBA1" ... "SBA5", "InvalidParam" for 255; any other as above.
    static const char* StateParamsToString(int parameter);
};

}  // namespace Tarvos
