/*
 * Loads, saves and logs a two-plane balancing row with a separate, optional compensation for each
 * plane. Small helpers work on a slot, the pointer that holds one plane's weight or screw entry,
 * and the public plane-1 and plane-2 methods just choose the slot and the plane number. Read fills
 * the parent values by column position, then settles plane 1 before it looks at plane 2. Write
 * inserts the parent row first and the held compensations after it. A plane without compensation
 * is no failure, but a plane found in both compensation tables makes Read return 0.
 */
#include "vqdll/plantdata/prebaldb/TwoPlaneBalancingTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

namespace PreBalDB {

using internal::Real;

namespace {

// Read fetches by position, so the column order is fixed: 1 to 4 are the settings, 5 to 20 InvA
// row by row, 21 to 24 the unbalance values. A column inserted in the middle shifts the numbers
// used there.
constexpr char kSelect[] = "\t\t\tSELECT WheelRotation, ProximitySwitchInput, SensorAdaption1, SensorAdaption2, "
                           "InvA_0_0, InvA_0_1, InvA_0_2, InvA_0_3, InvA_1_0, InvA_1_1, InvA_1_2, InvA_1_3, "
                           "InvA_2_0, InvA_2_1, InvA_2_2, InvA_2_3, InvA_3_0, InvA_3_1, InvA_3_2, InvA_3_3, "
                           "UA_0, UA_1, UA_2, UA_3 FROM TwoPlaneBalancing \t\t\tWHERE MachineName=? AND ProcessName=?;";

// The text stops after the fourth number without a comma, because Write puts ", " in front of each
// value it appends. The column list must keep the order in which Write appends them.
constexpr char kInsertHead[] =
    "INSERT INTO TwoPlaneBalancing \t\t\t(MachineName, ProcessName, WheelRotation, ProximitySwitchInput, "
    "SensorAdaption1, SensorAdaption2, InvA_0_0, InvA_0_1, InvA_0_2, InvA_0_3, InvA_1_0, InvA_1_1, InvA_1_2, "
    "InvA_1_3, InvA_2_0, InvA_2_1, InvA_2_2, InvA_2_3, InvA_3_0, InvA_3_1, InvA_3_2, InvA_3_3, UA_0, UA_1, UA_2, "
    "UA_3)\t\t\t\tVALUES(?, ?, %d, %d, %d, %d";

const CWeightCompensationTableEntry* AsWeight(const std::unique_ptr<CCompensationTableEntry>& slot)
{
    // An empty slot and a slot with the other kind both give null here; MethodOf tells these two
    // cases apart.
    return dynamic_cast<const CWeightCompensationTableEntry*>(slot.get());
}

const CScrewCompensationTableEntry* AsScrew(const std::unique_ptr<CCompensationTableEntry>& slot)
{
    return dynamic_cast<const CScrewCompensationTableEntry*>(slot.get());
}

CCompensationTableEntry::CompensationMethod MethodOf(const std::unique_ptr<CCompensationTableEntry>& slot)
{
    return slot ? slot->GetCompensationMethod() : CCompensationTableEntry::eUnknownCompensation;
}

int DeleteSlot(std::unique_ptr<CCompensationTableEntry>& slot)
{
    if (!slot)
        return 0;
    slot.reset();
    return 1;
}

}  // namespace

CTwoPlaneBalancingTableEntry::CTwoPlaneBalancingTableEntry(CDirectSQL& db, const std::string& machineName,
                                                           const std::string& processName)
    : CPlaneBalancingTableEntry(db, eTwoPlane, machineName, processName)
{
}

CTwoPlaneBalancingTableEntry::~CTwoPlaneBalancingTableEntry() = default;

// Shared by the four public Create methods. The plane is set on a new entry only; a held entry of
// the requested kind is returned as it is. Since the definition stands in this source file, the
// template can be instantiated implicitly only from here.
template <typename Entry>
Entry& CTwoPlaneBalancingTableEntry::CreateCompensation(std::unique_ptr<CCompensationTableEntry>& slot,
                                                        AffectedPlane plane)
{
    if (auto* held = dynamic_cast<Entry*>(slot.get()))
        return *held;
    auto entry = std::make_unique<Entry>(GetDirectSQL(), GetMachineName(), GetProcessName());
    entry->SetPlane(plane);
    Entry& result = *entry;
    // The new entry is complete before it replaces the old one, so an exception while building it
    // leaves the slot unchanged. After the assignment, references to a replaced entry are no
    // longer valid.
    slot = std::move(entry);
    return result;
}

CWeightCompensationTableEntry& CTwoPlaneBalancingTableEntry::CreatePlane1WeightCompensationTableEntry()
{
    return CreateCompensation<CWeightCompensationTableEntry>(m_pPlane1Compensation, ePlane1);
}

CScrewCompensationTableEntry& CTwoPlaneBalancingTableEntry::CreatePlane1ScrewCompensationTableEntry()
{
    return CreateCompensation<CScrewCompensationTableEntry>(m_pPlane1Compensation, ePlane1);
}

CWeightCompensationTableEntry& CTwoPlaneBalancingTableEntry::CreatePlane2WeightCompensationTableEntry()
{
    return CreateCompensation<CWeightCompensationTableEntry>(m_pPlane2Compensation, ePlane2);
}

CScrewCompensationTableEntry& CTwoPlaneBalancingTableEntry::CreatePlane2ScrewCompensationTableEntry()
{
    return CreateCompensation<CScrewCompensationTableEntry>(m_pPlane2Compensation, ePlane2);
}

const CWeightCompensationTableEntry* CTwoPlaneBalancingTableEntry::GetPlane1WeightCompensationTableEntry() const
{
    return AsWeight(m_pPlane1Compensation);
}

const CScrewCompensationTableEntry* CTwoPlaneBalancingTableEntry::GetPlane1ScrewCompensationTableEntry() const
{
    return AsScrew(m_pPlane1Compensation);
}

const CWeightCompensationTableEntry* CTwoPlaneBalancingTableEntry::GetPlane2WeightCompensationTableEntry() const
{
    return AsWeight(m_pPlane2Compensation);
}

const CScrewCompensationTableEntry* CTwoPlaneBalancingTableEntry::GetPlane2ScrewCompensationTableEntry() const
{
    return AsScrew(m_pPlane2Compensation);
}

int CTwoPlaneBalancingTableEntry::DeletePlane1CompensationTableEntry()
{
    return DeleteSlot(m_pPlane1Compensation);
}

int CTwoPlaneBalancingTableEntry::DeletePlane2CompensationTableEntry()
{
    return DeleteSlot(m_pPlane2Compensation);
}

CCompensationTableEntry::CompensationMethod CTwoPlaneBalancingTableEntry::GetPlane1UsedCompensationMethod() const
{
    return MethodOf(m_pPlane1Compensation);
}

CCompensationTableEntry::CompensationMethod CTwoPlaneBalancingTableEntry::GetPlane2UsedCompensationMethod() const
{
    return MethodOf(m_pPlane2Compensation);
}

math::matrix<double> CTwoPlaneBalancingTableEntry::GetUA() const
{
    // The result is a separate matrix, so changing it does not change the plane vectors. Plane
    // vectors (1, 2) and (3, 4) give 1, 2, 3, 4, the same order as columns UA_0 to UA_3.
    math::matrix<double> ua(4, 1);
    ua(0, 0) = m_UAPlane1(0, 0);
    ua(1, 0) = m_UAPlane1(1, 0);
    ua(2, 0) = m_UAPlane2(0, 0);
    ua(3, 0) = m_UAPlane2(1, 0);
    return ua;
}

void CTwoPlaneBalancingTableEntry::SetUA(const math::matrix<double>& ua)
{
    // Elements are copied singly into the present plane vectors, which keep their own sizes;
    // SetUAPlane1 and SetUAPlane2 instead replace the whole matrix.
    m_UAPlane1(0, 0) = ua(0, 0);
    m_UAPlane1(1, 0) = ua(1, 0);
    m_UAPlane2(0, 0) = ua(2, 0);
    m_UAPlane2(1, 0) = ua(3, 0);
}

void CTwoPlaneBalancingTableEntry::SetProcessName(const std::string& processName)
{
    // Both compensations are stored under the same names as the parent row and must follow a
    // rename, or a later Read with the new name would not find them.
    CPlaneBalancingTableEntry::SetProcessName(processName);
    if (m_pPlane1Compensation)
        m_pPlane1Compensation->SetProcessName(processName);
    if (m_pPlane2Compensation)
        m_pPlane2Compensation->SetProcessName(processName);
}

int CTwoPlaneBalancingTableEntry::Read()
{
    // Both slots are emptied first, because the checks below take a filled slot as proof that a
    // weight row was just found. This also means that a failed read leaves no earlier compensation
    // behind.
    m_pPlane1Compensation.reset();
    m_pPlane2Compensation.reset();
    CDirectSQL& db = GetDirectSQL();
    const internal::SqlTexts key = {GetMachineName(), GetProcessName()};
    const short code = internal::Execute(db, kSelect, key);
    if (!internal::Succeeded(code) || !internal::Succeeded(db.Fetch()))
        return 0;

    int rotation = static_cast<int>(GetRotationDirection());
    int input = static_cast<int>(GetProximitySwitchInput());
    db.GetCol(1, rotation);
    db.GetCol(2, input);
    db.GetCol(3, m_Plane1SensorAdaption);
    db.GetCol(4, m_Plane2SensorAdaption);
    // The column number is 5 + 4 * row + col, so InvA(2, 3) comes from column 5 + 8 + 3 = 16,
    // which is InvA_2_3 in kSelect. The last element takes column 20, just before the unbalance
    // values.
    int column = 5;
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t col = 0; col < 4; ++col)
            db.GetCol(column++, m_InvA(row, col));
    db.GetCol(21, m_UAPlane1(0, 0));
    db.GetCol(22, m_UAPlane1(1, 0));
    db.GetCol(23, m_UAPlane2(0, 0));
    db.GetCol(24, m_UAPlane2(1, 0));
    SetRotationDirection(rotation != 0 ? eCCW : eCW);
    SetProximitySwitchInput(static_cast<AffectedPlane>(input));

    int result = 1;
    // This query only tells whether a row exists. The new entry already carries ePlane1, which
    // matches Plane=0 here, and its own Read then fetches the values with that plane in the
    // condition.
    if (internal::Query(db,
                        "\t\t\t\tSELECT MachineName FROM WeightCompensation\t\t\t\tWHERE MachineName=? AND "
                        "ProcessName=? AND Plane=0;",
                        key))
        result = CreatePlane1WeightCompensationTableEntry().Read();
    if (internal::Query(db,
                        "\t\t\t\tSELECT MachineName FROM ScrewCompensation \t\t\t\tWHERE MachineName=? AND "
                        "ProcessName=? AND Plane=0;",
                        key)) {
        // The slot is filled only if the weight query above found a row, so plane 1 has both
        // kinds. The weight entry is dropped as well, and plane 2 is not looked at, so it stays
        // without compensation.
        if (m_pPlane1Compensation) {
            m_pPlane1Compensation.reset();
            PREBAL_CHECK_FALSE("database is inconsistent!");
            return 0;
        }
        result = CreatePlane1ScrewCompensationTableEntry().Read();
    }
    // The test comes after both plane-1 queries, so a weight entry that failed to load is still
    // checked against the screw table. From here on result is 1.
    if (result == 0)
        return 0;
    if (internal::Query(db,
                        "\t\t\t\t\tSELECT MachineName FROM WeightCompensation\t\t\t\t\tWHERE MachineName=? AND "
                        "ProcessName=? AND Plane=1;",
                        key))
        result = CreatePlane2WeightCompensationTableEntry().Read();
    if (internal::Query(db,
                        "\t\t\t\t\tSELECT MachineName FROM ScrewCompensation \t\t\t\t\tWHERE MachineName=? AND "
                        "ProcessName=? AND Plane=1;",
                        key)) {
        if (m_pPlane2Compensation) {
            m_pPlane2Compensation.reset();
            PREBAL_CHECK_FALSE("database is inconsistent!");
            return 0;
        }
        // Returning this value directly loses nothing: plane 1 has succeeded, and a weight row for
        // plane 2 would have ended in the branch above.
        return CreatePlane2ScrewCompensationTableEntry().Read();
    }
    return result;
}

int CTwoPlaneBalancingTableEntry::Write()
{
    // The setters accept matrices of other sizes, so these are checked before the statement is
    // built. A 2 x 2 InvA throws here, before anything is inserted.
    if (m_UAPlane2.RowNo() < 2 || m_UAPlane2.ColNo() < 1 || m_UAPlane1.RowNo() < 2 || m_UAPlane1.ColNo() < 1 ||
        m_InvA.RowNo() < 4 || m_InvA.ColNo() < 4)
        throw math::matrix_error("matrixT::operator(): Index out of range!");
    std::string sql = internal::Format(
        kInsertHead, static_cast<int>(GetRotationDirection()), static_cast<int>(GetProximitySwitchInput()),
        static_cast<int>(m_Plane1SensorAdaption), static_cast<int>(m_Plane2SensorAdaption));
    // Same row-by-row order as in Read. Real turns the numbers into text outside Format, so their
    // digits do not depend on a printf precision.
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t col = 0; col < 4; ++col)
            sql += ", " + Real(m_InvA(row, col));
    sql += ", " + Real(m_UAPlane1(0, 0)) + ", " + Real(m_UAPlane1(1, 0)) + ", " + Real(m_UAPlane2(0, 0)) + ", " +
           Real(m_UAPlane2(1, 0)) + ");";
    if (!internal::Insert(GetDirectSQL(), sql, {GetMachineName(), GetProcessName()})) {
        PREBAL_CHECK_FALSE("write failed!");
        return 0;
    }
    // Without compensations the parent insert alone decides, and the result stays 1.
    int result = 1;
    if (m_pPlane1Compensation)
        result = m_pPlane1Compensation->Write();
    // Plane 2 is written even when plane 1 has failed, and the earlier failure is kept: plane 1
    // giving 0 and plane 2 giving 1 make 0.
    if (m_pPlane2Compensation)
        result = (m_pPlane2Compensation->Write() != 0 && result != 0) ? 1 : 0;
    return result;
}

void CTwoPlaneBalancingTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "TwoPlaneBalancingTableEntry");
    PREBAL_BLOCK_START();
    CPlaneBalancingTableEntry::Log();
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "Plane1SensorAdaption: %d", static_cast<int>(m_Plane1SensorAdaption));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "Plane2SensorAdaption: %d", static_cast<int>(m_Plane2SensorAdaption));
    LogMatrix("InvA", m_InvA);
    LogMatrix("UAPlane1", m_UAPlane1);
    LogMatrix("UAPlane2", m_UAPlane2);
    // An empty slot is logged as a warning that names the plane, machine and process; Read and
    // Write accept this state without complaint.
    if (m_pPlane1Compensation)
        m_pPlane1Compensation->Log();
    else
        PLANTDATA_LOG(LOGLEVEL_WARNING, "no compensation method configured for (Plane1) %s,%s",
                      GetMachineName().c_str(), GetProcessName().c_str());
    if (m_pPlane2Compensation)
        m_pPlane2Compensation->Log();
    else
        PLANTDATA_LOG(LOGLEVEL_WARNING, "no compensation method configured for (Plane2) %s,%s",
                      GetMachineName().c_str(), GetProcessName().c_str());
    PREBAL_BLOCK_END();
}

}  // namespace PreBalDB
