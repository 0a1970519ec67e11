/*
 * Carries numeric requests from the NC to the page's run and writes answers, run notifications and
 * warnings back over OPC. CreateItems has to come first: it keeps the connection and makes an item
 * for each linked name, and a method whose item is absent returns without writing. Requests arrive
 * in OnValueFromNCChanged, which asks the owner whether the run and database allow them, calls the
 * owner's operation and answers through ResetNotificationFromNC. Each outgoing path tests its item
 * and the connection again before it writes.
 */
#include "vqdlm/m_zaz/trimguide/communication/NCCoupling.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/plantdata/OpcDatabase.h"

namespace Trimguide {

namespace {

constexpr DWORD kGroupRate = 100;  // ms

// True when the active OPC connection names an item path for the link; holds a reference on
// the connection table meanwhile.
bool IsLinked(const char* linkName)
{
    // The result is reduced to a bool before Release, so nothing obtained from the table is used
    // once the reference is gone.
    COpcDatabase& table = COpcDatabase::GetInstance();
    table.AddRef(linkName);
    const bool linked = !table.GetOpcLinkItem(linkName).IsEmpty();
    table.Release(linkName);
    return linked;
}

}  // namespace

CNCCoupling::CNCCoupling(CNCCouplingOwner& owner) : m_rOwner(owner) {}

CNCCoupling::~CNCCoupling() = default;

void CNCCoupling::CreateItems(COPCConnection* connection)
{
    if (connection == nullptr || !connection->IsConnectedOrReconnecting())
        return;
    m_pConnection = connection;
    // The three items are independent: each has its own link test and its own group, so one
    // missing link leaves the others working. This item also takes the coupling itself, to which
    // it delivers the NC's values.
    if (IsLinked("trimpageInterfaceFromNC")) {
        COPCGroup& group = connection->CreateGroup(kGroupRate, COPCGroup::OPCAsync);
        m_pInterfaceFromNC =
            std::make_unique<CPreBalInterfaceFromNC>(&group, "CPreBalancingMainWnd::CPreBalInterfaceFromNC", this);
    }
    if (IsLinked("trimpageInterfaceToNC")) {
        COPCGroup& group = connection->CreateGroup(kGroupRate, COPCGroup::OPCAsync);
        m_pInterfaceToNC = std::make_unique<CPreBalInterfaceToNC>(&group, "CPreBalancingMainWnd::CPreBalInterfaceToNC");
    }
    if (IsLinked("trimpageInterfaceToNCWarnings")) {
        COPCGroup& group = connection->CreateGroup(kGroupRate, COPCGroup::OPCAsync);
        m_pInterfaceToNCWarnings = std::make_unique<CPreBalInterfaceToNCWarnings>(
            &group, "CPreBalancingMainWnd::CPreBalInterfaceToNCWarnings");
    }
}

void CNCCoupling::OnValueFromNCChanged(int value, const FILETIME&, WORD quality)
{
    // Only a good value is a request: when the NC is lost the OPC client hands the last value on
    // once more as "bad, communication failure", and a request the page carried out must not be
    // carried out again.
    if ((quality & OPC_QUALITY_MASK) != OPC_QUALITY_GOOD)
        return;
    // 0 needs no answer. It is also the value written after an accepted request, so that answer,
    // should it be reported back as a change, ends here.
    switch (value) {
    case 0:
        return;
    case 1:
        // A start needs an open database and no run in progress; otherwise -1 refuses it before
        // the owner is asked to start anything.
        if (m_rOwner.HasRun() || !m_rOwner.IsDatabaseOpen()) {
            ResetNotificationFromNC(-1);
            return;
        }
        PB_LOG(PB_LEVEL_FLOW, "NC Notification: Calling StartPreBalancing()...");
        // A start that returns 0 is reported through the check but still answered 0. The answer -1
        // stands for a request refused by the conditions above.
        if (m_rOwner.StartPreBalancingFromNC() == 0)
            PB_CHECK(false, "StartPreBalancingSequence failed!");
        ResetNotificationFromNC(0);
        return;
    case 2:
        // Re-balancing has the conditions of a first start and also needs the current
        // configuration to be calibrated.
        if (m_rOwner.HasRun() || !m_rOwner.IsDatabaseOpen() || !m_rOwner.IsCurrentConfigurationCalibrated()) {
            ResetNotificationFromNC(-1);
            return;
        }
        PB_LOG(PB_LEVEL_FLOW, "NC Notification: Calling StartReBalancing()...");
        if (m_rOwner.StartReBalancingFromNC() == 0)
            PB_CHECK(false, "StartReBalancingSequence failed!");
        ResetNotificationFromNC(0);
        return;
    case 3:
        if (!m_rOwner.HasRun()) {
            ResetNotificationFromNC(-1);
            return;
        }
        PB_LOG(PB_LEVEL_FLOW, "NC Notification: Switch to next step...");
        if (m_rOwner.NextStepFromNC() == 0)
            PB_CHECK(false, "KeyPressed(CPreBalancing::eNext) failed!");
        ResetNotificationFromNC(0);
        return;
    case 4:
        if (!m_rOwner.HasRun()) {
            ResetNotificationFromNC(-1);
            return;
        }
        PB_LOG(PB_LEVEL_FLOW, "NC Notification: Calling AbortBalancing()...");
        // In the failure state without return nothing is committed, saved or ended, yet the
        // request is answered 0. Otherwise the order matters: changes are committed and saved
        // while the run still exists, SaveDatabase is called only when CommitChanges reports
        // something to save, and the run ends even if saving fails.
        if (!m_rOwner.IsFailureWithNoReturn()) {
            if (m_rOwner.CommitChanges() != 0 && m_rOwner.SaveDatabase() == 0)
                PB_CHECK(false, "SaveDatabase failed!");
            m_rOwner.TerminatePrebalancingSequence();
        }
        ResetNotificationFromNC(0);
        return;
    default:
        PB_LOG(LOGLEVEL_WARNING, "Unknown Request received: %d (0x%X)!", value, static_cast<unsigned>(value));
        ResetNotificationFromNC(-1);
        return;
    }
}

bool CNCCoupling::IsConnectionKept() const
{
    return m_pConnection != nullptr && m_pConnection->IsConnectedOrReconnecting() != 0;
}

void CNCCoupling::ResetNotificationFromNC(int answer)
{
    if (!m_pInterfaceFromNC || !IsConnectionKept())
        return;
    PB_CHECK(m_pInterfaceFromNC->SetValueFromNC(answer), "SetValueFromNC failed!");
}

void CNCCoupling::WriteNCData(const CArray<int, int const&>& data)
{
    // There is no test for a missing item here; callers must have checked the item and the
    // connection first.
    PB_CHECK(m_pInterfaceToNC->SetNCData(data), "SetNCData failed!");
}

void CNCCoupling::SettrimpageNotification(int step)
{
    if (!m_pInterfaceToNC || !IsConnectionKept())
        return;
    CArray<int, int const&> data;
    data.Add(step);
    // Counting starts at 1 because the step already fills index 0. With 14 values, step 5 is sent
    // as 5 followed by 13 zeros.
    for (int i = 1; i < CPreBalNotification::kNCDataCount; ++i)
        data.Add(0);
    WriteNCData(data);
}

void CNCCoupling::trimpageNotification(const CPreBalNotification& notification)
{
    if (!m_pInterfaceToNC || !IsConnectionKept())
        return;
    CArray<int, int const&> data;
    // A notification that cannot be encoded is dropped whole, so the NC never receives a partly
    // filled array.
    if (notification.Encode(data) == 0) {
        PB_CHECK_FALSE("CPreBalNotification::Encode() failed!");
        return;
    }
    WriteNCData(data);
}

void CNCCoupling::WarningModeChanged(int mode)
{
    if (!m_pInterfaceToNCWarnings || !IsConnectionKept())
        return;
    PB_LOG(LOGLEVEL_DEBUG, "WarningModeChanged: %d", mode);
    m_pInterfaceToNCWarnings->SetWarningMode(static_cast<DWORD>(mode));
}

}  // namespace Trimguide
