// Merlin::CDigitalSensorAction: the command record of a digital sensor's action (4 bytes after
// the sub-code of command 0x10 / 9, written only): measuring channel, sensor identification, the
// number of the action and 'R' reset or 'S' start.
// A plain value: any thread, owned by whoever holds it (the protocol keeps the last one sent).
#pragma once

#include "platform/core/Types.h"

namespace Merlin {

class CDigitalSensorAction {
public:
    enum EAktion : int { eReset = 'R', eStart = 'S' };
    static constexpr UINT kRecordSize = 4;

    CDigitalSensorAction() = default;

    // A channel of 8 or more is reported and stored all the same.
    void SetMesskanalnummer(BYTE n);
    // An identification of 128 or more is reported and stored all the same.
    void SetIdentifikation(BYTE id);
    void SetAktionsnummer(BYTE number) { m_Aktionsnummer = number; }
    void SetAktion(EAktion aktion) { m_Aktion = aktion; }

    // Writes channel, identification, action number and the action's low byte; 4, or 0 for a
    // buffer under 4.
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    void Log() const;
    // "Reset", "Start"; any other value is reported and gives "invalid".
    static const char* GetAktionAsString(int aktion);

    BYTE GetMesskanalnummer() const { return m_Messkanalnummer; }
    BYTE GetIdentifikation() const { return m_Identifikation; }
    BYTE GetAktionsnummer() const { return m_Aktionsnummer; }
    EAktion GetAktion() const { return m_Aktion; }

private:
    BYTE m_Messkanalnummer = 0;
    BYTE m_Identifikation = 0;
    BYTE m_Aktionsnummer = 0;
    EAktion m_Aktion = eReset;
};

}  // namespace Merlin
