/*
 * Loads, saves and logs the balancing row of a machine and process, with the weight or screw
 * compensation that belongs to it. One pointer holds either kind, so dynamic_cast tells which is
 * there, and creating one kind replaces the other. Read takes the parent row first, then looks in
 * both compensation tables and builds the entry through the Create methods; Write inserts the
 * parent row and then hands over to the held entry. In both, 0 means failure, and a configuration
 * without compensation still counts as success.
 */
#include "vqdll/plantdata/prebaldb/SinglePlaneBalancingTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

namespace PreBalDB {

using internal::Real;

CSinglePlaneBalancingTableEntry::CSinglePlaneBalancingTableEntry(CDirectSQL& db, const std::string& machineName,
                                                                 const std::string& processName)
    : CPlaneBalancingTableEntry(db, eSinglePlane, machineName, processName)
{
}

CSinglePlaneBalancingTableEntry::~CSinglePlaneBalancingTableEntry() = default;

CWeightCompensationTableEntry& CSinglePlaneBalancingTableEntry::CreateWeightCompensationTableEntry()
{
    // dynamic_cast gives null for an empty pointer as well as for the other kind, so both cases go
    // on to build a new entry. A held entry of the right kind comes back with its values
    // untouched.
    if (auto* held = dynamic_cast<CWeightCompensationTableEntry*>(m_pCompensation.get()))
        return *held;
    auto entry = std::make_unique<CWeightCompensationTableEntry>(GetDirectSQL(), GetMachineName(), GetProcessName());
    CWeightCompensationTableEntry& result = *entry;
    // The reference was taken before the move and stays valid, because only ownership changes
    // hands, not the object. This assignment destroys an entry of the other kind, so references
    // and pointers to that one end here.
    m_pCompensation = std::move(entry);
    return result;
}

CScrewCompensationTableEntry& CSinglePlaneBalancingTableEntry::CreateScrewCompensationTableEntry()
{
    if (auto* held = dynamic_cast<CScrewCompensationTableEntry*>(m_pCompensation.get()))
        return *held;
    auto entry = std::make_unique<CScrewCompensationTableEntry>(GetDirectSQL(), GetMachineName(), GetProcessName());
    CScrewCompensationTableEntry& result = *entry;
    m_pCompensation = std::move(entry);
    return result;
}

const CWeightCompensationTableEntry* CSinglePlaneBalancingTableEntry::GetWeightCompensationTableEntry() const
{
    return dynamic_cast<const CWeightCompensationTableEntry*>(m_pCompensation.get());
}

const CScrewCompensationTableEntry* CSinglePlaneBalancingTableEntry::GetScrewCompensationTableEntry() const
{
    return dynamic_cast<const CScrewCompensationTableEntry*>(m_pCompensation.get());
}

int CSinglePlaneBalancingTableEntry::DeleteCompensationTableEntry()
{
    if (!m_pCompensation)
        return 0;
    m_pCompensation.reset();
    return 1;
}

CCompensationTableEntry::CompensationMethod CSinglePlaneBalancingTableEntry::GetUsedCompensationMethod() const
{
    return m_pCompensation ? m_pCompensation->GetCompensationMethod() : CCompensationTableEntry::eUnknownCompensation;
}

void CSinglePlaneBalancingTableEntry::SetProcessName(const std::string& processName)
{
    // The compensation is found by the same machine and process names as the parent row, so the
    // new name has to reach both. Otherwise Write would store the two under different keys and a
    // later Read would miss the compensation.
    CPlaneBalancingTableEntry::SetProcessName(processName);
    if (m_pCompensation)
        m_pCompensation->SetProcessName(processName);
}

int CSinglePlaneBalancingTableEntry::Read()
{
    // Dropped before the first query: a leftover weight entry would make the screw branch below
    // report an inconsistency, and a leftover entry of the right kind would be reused by Create.
    // When the parent row is not found, the entry therefore ends without compensation.
    m_pCompensation.reset();
    CDirectSQL& db = GetDirectSQL();
    const internal::SqlTexts key = {GetMachineName(), GetProcessName()};
    const short code = internal::Execute(
        db,
        "\t\t\tSELECT WheelRotation, ProximitySwitchInput, SensorAdaption, InvA_0_0, InvA_0_1, InvA_1_0, InvA_1_1, "
        "UA_0, UA_1 FROM SinglePlaneBalancing \t\t\tWHERE MachineName=? AND ProcessName=?;",
        key);
    if (!internal::Succeeded(code) || !internal::Succeeded(db.Fetch()))
        return 0;

    int rotation = static_cast<int>(GetRotationDirection());
    int input = static_cast<int>(GetProximitySwitchInput());
    db.GetCol(1, rotation);
    db.GetCol(2, input);
    db.GetCol(3, m_SensorAdaption);
    db.GetCol(4, m_InvA(0, 0));
    db.GetCol(5, m_InvA(0, 1));
    db.GetCol(6, m_InvA(1, 0));
    db.GetCol(7, m_InvA(1, 1));
    db.GetCol(8, m_UA(0, 0));
    db.GetCol(9, m_UA(1, 0));
    // A nonzero number counts as counter-clockwise, so 1 and -1 both give eCCW.
    SetRotationDirection(rotation != 0 ? eCCW : eCW);
    SetProximitySwitchInput(static_cast<AffectedPlane>(input));

    int result = 1;
    if (internal::Query(
            db, "\t\t\t\tSELECT Plane FROM WeightCompensation\t\t\t\tWHERE MachineName=? AND ProcessName=?;", key)) {
        // The plane has to be fetched and set before weight.Read(), which runs its own query on
        // the same connection and puts the plane into its condition. With a stored plane of 1, it
        // selects the row with Plane=1.
        BYTE plane = static_cast<BYTE>(eUnknownPlane);
        db.GetCol(1, plane);
        CWeightCompensationTableEntry& weight = CreateWeightCompensationTableEntry();
        weight.SetPlane(static_cast<AffectedPlane>(plane));
        result = weight.Read();
    }
    if (internal::Query(
            db, "\t\t\t\tSELECT Plane FROM ScrewCompensation \t\t\t\tWHERE MachineName=? AND ProcessName=?;", key)) {
        // A compensation held here can only come from the weight query above, so rows exist in
        // both tables. Neither is preferred: the entry is dropped and the result is 0, while the
        // parent values already read stay.
        if (m_pCompensation) {
            m_pCompensation.reset();
            PREBAL_CHECK_FALSE("database is inconsistent!");
            result = 0;
        } else {
            BYTE plane = static_cast<BYTE>(eUnknownPlane);
            db.GetCol(1, plane);
            CScrewCompensationTableEntry& screw = CreateScrewCompensationTableEntry();
            screw.SetPlane(static_cast<AffectedPlane>(plane));
            result = (screw.Read() != 0 && result != 0) ? 1 : 0;
        }
    }
    return result;
}

int CSinglePlaneBalancingTableEntry::Write()
{
    // The sizes are checked before any SQL runs, since SetInvA and SetUA take over matrices of
    // other sizes. A 2 x 1 InvA, for example, throws here and no row is inserted.
    if (m_UA.RowNo() < 2 || m_UA.ColNo() < 1 || m_InvA.RowNo() < 2 || m_InvA.ColNo() < 2)
        throw math::matrix_error("matrixT::operator(): Index out of range!");
    const std::string sql =
        internal::Format("INSERT INTO SinglePlaneBalancing \t\t\t(MachineName, ProcessName, WheelRotation, "
                         "ProximitySwitchInput, SensorAdaption, InvA_0_0, InvA_0_1, InvA_1_0, InvA_1_1, UA_0, "
                         "UA_1)\t\t\t\tVALUES(?, ?, %d, %d, %d, ",
                         static_cast<int>(GetRotationDirection()), static_cast<int>(GetProximitySwitchInput()),
                         static_cast<int>(m_SensorAdaption)) +
        Real(m_InvA(0, 0)) + ", " + Real(m_InvA(0, 1)) + ", " + Real(m_InvA(1, 0)) + ", " + Real(m_InvA(1, 1)) + ", " +
        Real(m_UA(0, 0)) + ", " + Real(m_UA(1, 0)) + ");";
    if (!internal::Insert(GetDirectSQL(), sql, {GetMachineName(), GetProcessName()})) {
        PREBAL_CHECK_FALSE("write failed!");
        return 0;
    }
    // The compensation is inserted after the parent row has succeeded; if it fails, the result is
    // 0 although the parent insert was carried out.
    return m_pCompensation ? m_pCompensation->Write() : 1;
}

void CSinglePlaneBalancingTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "SinglePlaneBalancingTableEntry");
    PREBAL_BLOCK_START();
    CPlaneBalancingTableEntry::Log();
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "SensorAdaption: %d", static_cast<int>(m_SensorAdaption));
    LogMatrix("InvA", m_InvA);
    LogMatrix("UA", m_UA);
    if (m_pCompensation)
        m_pCompensation->Log();
    else
        PLANTDATA_LOG(LOGLEVEL_WARNING, "no compensation method configured for (SinglePlane) %s,%s",
                      GetMachineName().c_str(), GetProcessName().c_str());
    PREBAL_BLOCK_END();
}

}  // namespace PreBalDB
