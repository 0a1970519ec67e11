// Merlin::CDigitalSensorConnectSearch: the command record of a digital sensor's connect or
// search (3 bytes after the sub-code of command 0x10 / 8, written only): measuring channel,
// sensor identification and the action, 'C' connect, 'R' reset or 'S' search.
// A plain value: any thread, owned by whoever holds it (the protocol keeps the last one sent).
#pragma once

#include "platform/core/Types.h"

namespace Merlin {

class CDigitalSensorConnectSearch {
public:
    enum EAktion : int { eConnect = 'C', eReset = 'R', eSearch = 'S' };
    static constexpr UINT kRecordSize = 3;

    CDigitalSensorConnectSearch() = default;

    // A channel of 8 or more is reported and stored all the same.
    void SetMesskanalnummer(BYTE n);
    // An identification of 128 or more is reported and stored all the same.
    void SetIdentifikation(BYTE id);
    void SetAktion(EAktion aktion) { m_Aktion = aktion; }

    // Writes channel, identification and the action's low byte; 3, or 0 for a buffer under 3.
    UINT Encode(BYTE* pBuffer, UINT nSize) const;
    void Log() const;
    // "Connect", "Reset", "Search"; any other value is reported and gives "invalid".
    static const char* GetAktionAsString(int aktion);

    BYTE GetMesskanalnummer() const { return m_Messkanalnummer; }
    BYTE GetIdentifikation() const { return m_Identifikation; }
    EAktion GetAktion() const { return m_Aktion; }

private:
    BYTE m_Messkanalnummer = 0;
    BYTE m_Identifikation = 0;
    EAktion m_Aktion = eReset;
};

}  // namespace Merlin
