// Palomir::CPalomirProtocolEx: the Palomir protocol with deferred saving of a changed set. A
// change goes to the module at once as the new active set (SetActiveSet); the same values are
// saved under the set's own number (SetSet) only when no further change has followed for the
// sync time-out (5000 ms after the last confirmed change), or at once when the active set is
// about to change: switched on the PC (SwitchActiveSet saves first, then switches) or by the
// module itself (an active-set indication with another set number). A run of changes thus
// ends in one save.
//
// At most one asynchronous transaction (ETransaction) runs at a time. A sync time-out whose
// save is refused (another request of the protocol is pending) tries again one sync time-out
// later, so a confirmed change is never left without a running timer.
//
// Threads: the owner's user-interface thread, which owns the timer window; the sync timer is a
// window timer on it (its WM_TIMER goes to Base::CTimer::NotifyWndTimer). Owned by the owner
// (usually as a base class). Destroying it with an unsaved change logs that and drops it.
#pragma once

#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/palomir/PalomirProtocol.h"

namespace Palomir {

class CPalomirProtocolEx : public CPalomirProtocol {
public:
    // The one-shot timer of the sync time-out.
    class CSyncTimer : public Base::CTimer {
    public:
        explicit CSyncTimer(CPalomirProtocolEx* protocol) : m_pProtocol(protocol) {}
        void OnTimer() override;

    private:
        CPalomirProtocolEx* m_pProtocol;  // not owned: the protocol owns the timer
    };

    enum ETransaction : int {
        eNoTransaction = 0,
        eChangingActiveSet = 1,       // a SetActiveSet of a changed set is pending
        eSavingForLocalSwitch = 2,    // SetSet pending; the switch asked for on the PC follows
        eSavingForRemoteSwitch = 3,   // SetSet pending after the module switched its set
        eSavingAfterSyncTimeout = 4,  // SetSet pending after the sync time-out
    };

    // Sync time-out, ms.
    static constexpr int kSyncTimeout = 5000;

    CPalomirProtocolEx();
    ~CPalomirProtocolEx() override;

    // Attaches to the module (AttachToModule) and configures the sync timer on the window
    // (not started).
    void AttachToPalomirModule(HWND hTimerWindow, BYTE moduleAddress);

    // Sends `set` as the module's active set and remembers it as the changed set; 0 while
    // another transaction runs or when the request is refused.
    int SetActiveSet(const CSet& set);
    // Switches between sets 1 and 2, saving a pending change first (the switch then follows the
    // save's answer). 1 when a telegram was sent.
    int SwitchActiveSet();
    // Sends the pending change with SetSet and stops the sync timer; 0 when nothing is pending
    // or SetSet refused (the change stays pending).
    int SaveChangedSet();
    // Sends the switch to the other of sets 1 and 2 by the reported active set (set 1 when the
    // reported number is neither).
    int InternalSwitchActiveSet();
    // The sync time-out: saves the pending change, or tries again later when that is refused.
    void OnSyncTimer();

    int GetTransactionState() const { return m_TransactionState; }
    // A confirmed change not saved yet.
    BOOL IsChangePending() const { return m_Changed; }
    bool IsSyncTimerRunning() { return m_SyncTimer.IsActive(); }
    const CSet& GetReportedActiveSet() const { return m_ReportedActiveSet; }
    const CSet& GetChangedSet() const { return m_ChangedSet; }

protected:
    void OnActiveSetRequest(int reason, const CSet* pSet) override;
    void OnSetRequest(int reason, const CSet* pSet) override;

private:
    int m_msSyncTimeout = kSyncTimeout;  // ms
    CSyncTimer m_SyncTimer;
    int m_TransactionState = eNoTransaction;  // ETransaction
    CSet m_ReportedActiveSet;                 // the module's active set as it last reported it
    CSet m_ChangedSet;                        // the set last sent with SetActiveSet
    BOOL m_Changed = FALSE;                   // the module confirmed m_ChangedSet and it is not saved yet
};

}  // namespace Palomir
