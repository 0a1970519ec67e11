// CNCCoupling: the guide page's side of the NC handshake over OPC: the request item (the NC asks
// for a start, a re-balancing start, the next step or an abort; the page answers 0 or -1), the
// notification item (step, action and weights as 14 integers) and the warning item. The window
// creates it in OnCreate and passes its NC operations to it; the coupling asks the window about
// its run and database through CNCCouplingOwner.
// Thread: the page window's user-interface thread (item callbacks arrive there). Ownership: the
// window owns the coupling; the coupling owns its items.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalNotification.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include <memory>

class COPCConnection;

namespace Trimguide {

// What the coupling needs of the guide page window and its run.
class CNCCouplingOwner {
public:
    virtual ~CNCCouplingOwner() = default;
    virtual bool HasRun() = 0;
    virtual bool IsDatabaseOpen() = 0;
    virtual bool IsCurrentConfigurationCalibrated() = 0;
    // Stores the configuration being edited and starts a pre-balancing (re-balancing) run with
    // the current speed and flags; 0 when the start failed or made no run.
    virtual int StartPreBalancingFromNC() = 0;
    virtual int StartReBalancingFromNC() = 0;
    // The run's "next" key; 0 when refused.
    virtual int NextStepFromNC() = 0;
    // The abort: whether the run is in its failure state without return, commit its changes
    // (nonzero: something to save), save the database (0 on failure), end the run.
    virtual bool IsFailureWithNoReturn() = 0;
    virtual int CommitChanges() = 0;
    virtual int SaveDatabase() = 0;
    virtual void TerminatePrebalancingSequence() = 0;
};

class CNCCoupling : public CPreBalFromNCInterface {
public:
    explicit CNCCoupling(CNCCouplingOwner& owner);
    ~CNCCoupling() override;
    CNCCoupling(const CNCCoupling&) = delete;
    CNCCoupling& operator=(const CNCCoupling&) = delete;

    // Creates the request, notification and warning items on groups of 100 ms (mode 0) when the
    // connection is connected or tries a lost server again (the items join the server when it
    // answers) and the item's link cell is not empty. The connection outlives the coupling (the
    // window holds a reference to it until the coupling is gone).
    void CreateItems(COPCConnection* connection);
    bool HasRequestItem() const { return m_pInterfaceFromNC != nullptr; }
    bool HasNotificationItem() const { return m_pInterfaceToNC != nullptr; }
    bool HasWarningItem() const { return m_pInterfaceToNCWarnings != nullptr; }

    // A request of the NC: carried out or refused by the table of codes; answered 0 or -1. A
    // value of a quality that is not good (the NC's last value once more when it is lost) is
    // no request.
    void OnValueFromNCChanged(int value, const FILETIME& timeStamp, WORD quality) override;
    void OnValueFromNCFailure() override {}
    // The writes below go nowhere once the connection was let go (disconnected: at the program's
    // end the control disconnects before its views go, and the items are then no longer on the
    // server): nothing is written and nothing is reported.
    // Writes the answer into the request item (nothing without one).
    void ResetNotificationFromNC(int answer);
    // The step followed by 13 zeros (nothing without a notification item).
    void SettrimpageNotification(int step);
    // The run's full notification (nothing without a notification item).
    void trimpageNotification(const CPreBalNotification& notification);
    // The warning mode (nothing without a warning item).
    void WarningModeChanged(int mode);

private:
    void WriteNCData(const CArray<int, int const&>& data);
    // Whether the connection still serves the items: connected, or trying a lost server again.
    bool IsConnectionKept() const;

    CNCCouplingOwner& m_rOwner;
    COPCConnection* m_pConnection = nullptr;  // the items' connection; not owned
    std::unique_ptr<CPreBalInterfaceFromNC> m_pInterfaceFromNC;
    std::unique_ptr<CPreBalInterfaceToNC> m_pInterfaceToNC;
    std::unique_ptr<CPreBalInterfaceToNCWarnings> m_pInterfaceToNCWarnings;
};

}  // namespace Trimguide
