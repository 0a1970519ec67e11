/*
 * Moves one screw compensation, identified by machine, process and plane, between its members and
 * a row of ScrewCompensation. Only the name of the screw table is stored with it; the screws
 * themselves are fetched from ScrewTable on request. Write only inserts, so an old row with the
 * same key has to be deleted first.
 */
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

namespace PreBalDB {

using internal::Format;
using internal::Real;

CScrewCompensationTableEntry::CScrewCompensationTableEntry(CDirectSQL& db, const std::string& machineName,
                                                           const std::string& processName)
    : CCompensationTableEntry(db, eScrewCompensation, machineName, processName)
{
}

CScrewCompensationTableEntry::~CScrewCompensationTableEntry() = default;

CScrewArray CScrewCompensationTableEntry::GetScrewTable() const
{
    // A temporary entry reads the stored rows at each call, so screws changed in memory but not
    // yet written do not show up here.
    CScrewTableEntry table(GetDirectSQL(), m_ScrewTableName);
    table.Read();
    return table.GetScrewArray();
}

int CScrewCompensationTableEntry::Read()
{
    const std::string sql =
        Format("\t\t\tSELECT ScrewTable, NumberOfHoles, Radius, NumberOfScrews, ScalingDirection, ReferenceWeight FROM "
               "ScrewCompensation \t\t\tWHERE MachineName=? AND ProcessName=? AND Plane=%d;",
               static_cast<int>(GetPlane()));
    // Without a row the members keep their values, which are the defaults in a new object.
    if (!internal::Query(GetDirectSQL(), sql, {GetMachineName(), GetProcessName()}))
        return 0;
    CDirectSQL& db = GetDirectSQL();
    // The locals start from the current members, so a column that GetCol leaves untouched keeps
    // its value. They bridge types: text, unsigned and enum members are read through CString and
    // int.
    CString screwTable(m_ScrewTableName.c_str());
    int holes = static_cast<int>(m_NumberOfHoles);
    int direction = static_cast<int>(m_ScalingDirection);
    // The numbers are positions in the SELECT list, counted from 1; both must change together.
    db.GetCol(1, screwTable);
    db.GetCol(2, holes);
    db.GetCol(3, m_Radius);
    db.GetCol(4, m_NumberOfScrews);
    db.GetCol(5, direction);
    db.GetCol(6, m_ReferenceWeight);
    m_ScrewTableName = screwTable.StdString();
    m_NumberOfHoles = static_cast<UINT>(holes);
    m_ScalingDirection = static_cast<Direction>(direction);
    return 1;
}

int CScrewCompensationTableEntry::Write()
{
    // The text is built in pieces so that the two doubles go through Real. With 12 holes on plane
    // 0 it begins "VALUES(?, ?, 0, ?, 12, ", and the placeholders take machine, process and screw
    // table name in that order.
    const std::string sql =
        Format("\t\t\tINSERT INTO ScrewCompensation (MachineName, ProcessName, Plane, ScrewTable, "
               "NumberOfHoles, Radius, NumberOfScrews, ScalingDirection, ReferenceWeight) "
               "\t\t\tVALUES(?, ?, %d, ?, %d, ",
               static_cast<int>(GetPlane()), static_cast<int>(m_NumberOfHoles)) +
        Real(m_Radius) +
        Format(", %d, %d, ", static_cast<int>(m_NumberOfScrews), static_cast<int>(m_ScalingDirection)) +
        Real(m_ReferenceWeight) + ");";
    return internal::Insert(GetDirectSQL(), sql, {GetMachineName(), GetProcessName(), m_ScrewTableName});
}

void CScrewCompensationTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ScrewCompensationTableEntry");
    PREBAL_BLOCK_START();
    // The base class part is logged inside the same block, ahead of the screw data.
    CCompensationTableEntry::Log();
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ScrewTableName: %s", m_ScrewTableName.c_str());
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "NumberOfHoles: %d", static_cast<int>(m_NumberOfHoles));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "Radius: %lf", m_Radius);
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "NumberOfScrews: %d", static_cast<int>(m_NumberOfScrews));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ScalingDirection: %s", DirectionToString(m_ScalingDirection));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ReferenceWeight: %lf", m_ReferenceWeight);
    PREBAL_BLOCK_END();
}

}  // namespace PreBalDB
