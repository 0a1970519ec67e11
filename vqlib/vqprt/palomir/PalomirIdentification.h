// Palomir::CPalomirIdentification: the identification of the Palomir sensor module, read from
// the answer to command 17, sub-code 8. Wire form, 16 bytes behind the four header bytes:
//
//   offset  0..4   module type, year and calendar week of production, software version (in
//                  tenths), T number (in hundredths)
//           5..7   article number, printed as six hexadecimal digits in this order
//           8..11  serial number, little-endian
//           12..15 working hours, little-endian
//
// (the protocol core's CIdentificationFields).
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/IdentificationFields.h"

namespace Palomir {

class CPalomirIdentification : public CIdentificationFields {
public:
    // Bytes of the wire form.
    static constexpr UINT kRecordSize = 16;

    explicit CPalomirIdentification(const char* name = "notSet");

    // 1 with *consumed 16; 0 with *consumed 0 when fewer than 16 bytes are given.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    // The raw fields at level "ProtocolDetail" under its name.
    void Log() const;

    const char* GetName() const { return m_Name; }
    // Software version in tenths, T number in hundredths (the core's getters); serial number and
    // working hours (hours) as int.
    int GetSerialNumber() const { return static_cast<int>(SerialNumber); }
    int GetWorkingHours() const { return static_cast<int>(WorkingHours); }

    // "2.3" for 23.
    CString GetSoftwareVersionText() const;
    // "T0.05" for 5.
    CString GetTNumberText() const;
    // The serial number in decimal.
    CString GetSerialNumberText() const;

private:
    CString m_Name;
};

}  // namespace Palomir
