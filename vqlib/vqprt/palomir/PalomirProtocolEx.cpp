/*
 * Puts off saving a changed set by tying the module's answers to a sync timer. SetActiveSet sends
 * a change, and OnActiveSetRequest starts the timer once it is confirmed. The timer, a local
 * switch or a set switch reported by the module then leads through SaveChangedSet to OnSetRequest,
 * which ends the transaction. m_TransactionState names the request awaiting its answer, and is set
 * only after the base class has accepted that request, so a refusal leaves it as it was.
 */
#include "vqlib/vqprt/palomir/PalomirProtocolEx.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

namespace Palomir {

void CPalomirProtocolEx::CSyncTimer::OnTimer()
{
    m_pProtocol->OnSyncTimer();
}

CPalomirProtocolEx::CPalomirProtocolEx() : m_SyncTimer(this) {}

CPalomirProtocolEx::~CPalomirProtocolEx()
{
    if (m_SyncTimer.IsActive()) {
        m_SyncTimer.Stop();
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "Configurartion not written");
    }
}

void CPalomirProtocolEx::AttachToPalomirModule(HWND hTimerWindow, BYTE moduleAddress)
{
    AttachToModule(hTimerWindow, moduleAddress);
    if (!m_SyncTimer.SetTimer(m_msSyncTimeout, 1, hTimerWindow))
        PALOMIR_ASSERT_ID("m_SyncTimer.SetTimer(m_msSyncTimeout, 1, hTimerWindow)", GetLogID(), false,
                          "SetTimer failed");
}

int CPalomirProtocolEx::SetActiveSet(const CSet& set)
{
    if (m_TransactionState != eNoTransaction) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, GetLogID(),
                       "SetActiveSet failed due another async transaction is in progress or invalid");
        return 0;
    }
    if (!CPalomirProtocol::SetActiveSet(set))
        return 0;
    // Reached only after the base class took the request, so a refused change leaves the earlier
    // m_ChangedSet, which may still await its save, intact.
    m_ChangedSet = set;
    m_TransactionState = eChangingActiveSet;
    return 1;
}

int CPalomirProtocolEx::SwitchActiveSet()
{
    if (!m_Changed)
        return InternalSwitchActiveSet();
    // m_Changed stays true until a save is answered, so a second call made while the first save is
    // running ends here.
    if (m_TransactionState != eNoTransaction) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "SwitchActiveSet impossible (invalid state - BUSY)");
        return 0;
    }
    if (!SaveChangedSet())
        return 0;
    m_TransactionState = eSavingForLocalSwitch;
    return 1;
}

int CPalomirProtocolEx::SaveChangedSet()
{
    if (!m_Changed) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, GetLogID(), "nothing changed");
        return 0;
    }
    if (!SetSet(m_ChangedSet))
        return 0;
    // Stopped only once SetSet has been accepted; after a refusal a running timer goes on.
    m_SyncTimer.Stop();
    PALOMIR_LOG_ID(PALOMIR_LEVEL_DEBUG, GetLogID(), "saving set %d", m_ChangedSet.GetSetNumber());
    return 1;
}

int CPalomirProtocolEx::InternalSwitchActiveSet()
{
    switch (m_ReportedActiveSet.GetSetNumber()) {
    case 1:
        return CPalomirProtocol::SwitchActiveSet(2);
    case 2:
        return CPalomirProtocol::SwitchActiveSet(1);
    // A fresh CSet has number 255, so a switch before the module's first report lands here.
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        return CPalomirProtocol::SwitchActiveSet(1);
    }
}

void CPalomirProtocolEx::OnSyncTimer()
{
    if (SaveChangedSet()) {
        m_TransactionState = eSavingAfterSyncTimeout;
        return;
    }
    // SetSet was refused (usually because another request of the protocol is pending): try
    // again one sync time-out later rather than leave the change unsaved until a further change
    // or switch happens to come.
    if (m_Changed) {
        PALOMIR_LOG_ID(PALOMIR_LEVEL_DEBUG, GetLogID(), "saving set %d postponed (current state: %s)",
                       m_ChangedSet.GetSetNumber(), StateToString(GetState()));
        m_SyncTimer.Start();
    }
}

void CPalomirProtocolEx::OnActiveSetRequest(int reason, const CSet* pSet)
{
    m_BaseClassCalled = TRUE;
    bool setNumberChanged = false;
    if (pSet != nullptr) {
        // Compared before m_ReportedActiveSet is overwritten. The first report also counts as a
        // change, for instance 255 to 1, but saves nothing while m_Changed is false.
        setNumberChanged = pSet->GetSetNumber() != m_ReportedActiveSet.GetSetNumber();
        m_ReportedActiveSet = *pSet;
    }
    switch (m_TransactionState) {
    case eNoTransaction:
        if (setNumberChanged && m_Changed) {
            // The module switched its set while a change was unsaved.
            if (SaveChangedSet())
                m_TransactionState = eSavingForRemoteSwitch;
            else
                PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(),
                               "SwitchActiveSet from remote could not save changed set(invalid state - BUSY)");
        }
        break;
    case eChangingActiveSet:
        m_TransactionState = eNoTransaction;
        if (reason == eSuccess) {
            m_Changed = TRUE;
            // Each confirmation restarts the wait: changes confirmed at 0 and 3000 ms are saved at
            // about 8000 ms.
            m_SyncTimer.Start();
        } else {
            PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, GetLogID(), "OnActiveSetRequest failed");
            m_Changed = FALSE;
            m_SyncTimer.Stop();
        }
        break;
    // An indication during a save has already updated m_ReportedActiveSet, and so decides the
    // target of a local switch that follows: reported 1, then 2, it goes to 1.
    case eSavingForLocalSwitch:
    case eSavingForRemoteSwitch:
        if (reason != eIndication)
            PALOMIR_ASSERT_ID("Reason == eIndication", GetLogID(), false, "invalid state");
        break;
    case eSavingAfterSyncTimeout:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "impossible");
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "invalid state");
        break;
    }
}

void CPalomirProtocolEx::OnSetRequest(int reason, const CSet* pSet)
{
    m_BaseClassCalled = TRUE;
    const bool saved = reason == eSuccess && pSet != nullptr;
    const char* savedText = nullptr;  // why the set was saved
    switch (m_TransactionState) {
    case eSavingForLocalSwitch:
        savedText = "Set saved due local set switch";
        break;
    case eSavingForRemoteSwitch:
        savedText = "Set saved due remote set switch";
        break;
    case eSavingAfterSyncTimeout:
        savedText = "Set saved due timer";
        break;
    default:
        PALOMIR_ASSERT_ID("FALSE", GetLogID(), true, "invalid state");
        return;
    }
    if (saved)
        PALOMIR_LOG_ID(PALOMIR_LEVEL_DEBUG, GetLogID(), "%s", savedText);
    else
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, GetLogID(), "save settings failed");
    // Worked out before the state is reset, which would lose the reason for the save.
    const bool switchFollows = m_TransactionState == eSavingForLocalSwitch && saved;
    m_TransactionState = eNoTransaction;
    // Cleared before the switch is sent: its answer brings another set number, and with m_Changed
    // still true OnActiveSetRequest would save again.
    m_Changed = FALSE;
    if (switchFollows)
        InternalSwitchActiveSet();
}

}  // namespace Palomir
