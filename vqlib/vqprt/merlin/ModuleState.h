// Merlin::CModuleState: the state of the Merlin gauging module, the 8 bytes from telegram
// byte 3 of command 0x08 (answer or indication): the operating state, the screen shown and the
// one asked for, and five device bytes that the system carries and logs.
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/Types.h"

namespace Merlin {

class CModuleState {
public:
    enum EModulZustand : int { eStandby = 0, eHandbetrieb = 1, eAutomatikbetrieb = 2 };
    // Bytes of the wire form.
    static constexpr UINT kRecordSize = 8;

    CModuleState() = default;

    // Takes the record from at least 8 bytes. Fewer: FALSE, the record unchanged. A state byte
    // above 2 keeps the old state and gives FALSE; the seven other bytes are taken all the same.
    BOOL Decode(const BYTE* pData, UINT nSize);
    // One line per field at "ProtocolDetail", in a log block.
    void Log() const;
    // "Standby", "Handbetrieb", "Automatikbetrieb"; any other value is reported and gives "invalid".
    static const char* GetModulZustandAsString(int state);

    EModulZustand GetState() const { return m_State; }
    BYTE GetIstbildschirm() const { return m_Istbildschirm; }
    BYTE GetWunschbildschirm() const { return m_Wunschbildschirm; }
    BYTE GetParameter() const { return m_Parameter; }
    BYTE GetOperation() const { return m_Operation; }
    BYTE GetFehler() const { return m_Fehler; }
    BYTE GetFunktionen() const { return m_Funktionen; }
    BYTE GetKonfigurationsart() const { return m_Konfigurationsart; }

private:
    EModulZustand m_State = eStandby;
    BYTE m_Istbildschirm = 0;     // screen the module shows now
    BYTE m_Wunschbildschirm = 0;  // screen asked for
    BYTE m_Parameter = 0;
    BYTE m_Operation = 0;
    BYTE m_Fehler = 0;  // error number of the module
    BYTE m_Funktionen = 0;
    BYTE m_Konfigurationsart = 0;  // configuration type
};

}  // namespace Merlin
