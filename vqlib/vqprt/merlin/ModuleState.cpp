/*
 * Turns the module's 8-byte state record into fields and writes them to the log. Decode fills the
 * object and then calls Log, which gets the name of the operating state from
 * GetModulZustandAsString. A failed Decode may still have changed fields, so callers must go by
 * its result.
 */
#include "ModuleState.h"

#include "MerlinLog.h"

namespace Merlin {

BOOL CModuleState::Decode(const BYTE* pData, UINT nSize)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode ModulState:");
    if (pData == nullptr || nSize < kRecordSize)
        return FALSE;
    BOOL result = TRUE;
    // The byte is unsigned, so this one bound covers the whole enum and makes the cast valid: 2
    // passes, 3 does not.
    if (pData[0] <= eAutomatikbetrieb) {
        m_State = static_cast<EModulZustand>(pData[0]);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "State: %d", m_State);
    } else {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CModuleState::Decode invalid state received");
        result = FALSE;
    }
    m_Istbildschirm = pData[1];
    m_Wunschbildschirm = pData[2];
    m_Parameter = pData[3];
    m_Operation = pData[4];
    m_Fehler = pData[5];
    m_Funktionen = pData[6];
    m_Konfigurationsart = pData[7];
    // Runs after a bad state byte too, and then shows the state kept from before.
    Log();
    return result;
}

void CModuleState::Log() const
{
    // Spares the log block and the name lookup when nobody would see them.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "State: %s", GetModulZustandAsString(m_State));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Istbildschirm: %d", m_Istbildschirm);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Wunschbildschirm: %d", m_Wunschbildschirm);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Parameter: %d", m_Parameter);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Operation: %d", m_Operation);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Fehler: %d", m_Fehler);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Funktionen: %d", m_Funktionen);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Konfigurationsart: %d", m_Konfigurationsart);
}

const char* CModuleState::GetModulZustandAsString(int state)
{
    switch (state) {
    case eStandby:
        return "Standby";
    case eHandbetrieb:
        return "Handbetrieb";
    case eAutomatikbetrieb:
        return "Automatikbetrieb";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

}  // namespace Merlin
