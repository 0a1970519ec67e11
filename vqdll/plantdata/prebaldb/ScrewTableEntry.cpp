/*
 * Loads the screws of one name from ScrewTable and inserts them again, one row per screw. Write
 * does not remove stored rows, so the caller deletes them first and supplies the transaction.
 */
#include "vqdll/plantdata/prebaldb/ScrewTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

namespace PreBalDB {

using internal::Execute;
using internal::Insert;
using internal::Real;
using internal::Succeeded;

CScrewTableEntry::CScrewTableEntry(CDirectSQL& db, const std::string& name) : m_DB(db), m_Name(name) {}

CScrewTableEntry::~CScrewTableEntry() = default;

int CScrewTableEntry::Read()
{
    const short code = Execute(
        m_DB, "\t\t\tSELECT Name, Weight, ScrewName FROM ScrewTable \t\t\tWHERE Name=? ORDER BY Weight;", {m_Name});
    if (!Succeeded(code))
        return 0;
    // Cleared only once the statement has succeeded; a name without rows therefore empties the
    // list.
    m_Screws.RemoveAll();
    while (Succeeded(m_DB.Fetch())) {
        CString name;
        double weight = 0.0;
        CString screwName;
        m_DB.GetCol(1, name);
        m_DB.GetCol(2, weight);
        m_DB.GetCol(3, screwName);
        m_Name = name.StdString();
        m_Screws.Add(CScrew(screwName.StdString(), weight));
    }
    return m_Screws.GetSize() > 0 ? 1 : 0;
}

int CScrewTableEntry::Write()
{
    // This shortens the list in memory too, so the caller sees the repeated weights gone after a
    // write.
    CheckForMultipleEntries();
    for (INT_PTR i = 0; i < m_Screws.GetSize(); ++i) {
        const CScrew& screw = m_Screws[i];
        const std::string sql = "\t\t\t\tINSERT INTO ScrewTable (Name, Weight, ScrewName) \t\t\t\tVALUES(?, " +
                                Real(screw.GetWeight()) + ", ?);";
        // Stops at the first failure; rows already inserted are left for the caller's transaction
        // to undo.
        if (!Insert(m_DB, sql, {m_Name, screw.GetScrewName()}))
            return 0;
    }
    return 1;
}

void CScrewTableEntry::CheckForMultipleEntries()
{
    for (INT_PTR i = 0; i + 1 < m_Screws.GetSize(); ++i) {
        const double weight = m_Screws[i].GetWeight();
        for (INT_PTR j = i + 1; j < m_Screws.GetSize();) {
            // After a removal the next screw moves into position j, so j must not advance. Weights
            // 0.33, 0.34, 0.33 become 0.33, 0.34, and the first screw's name survives.
            if (m_Screws[j].GetWeight() == weight)
                m_Screws.RemoveAt(j);
            else
                ++j;
        }
    }
}

}  // namespace PreBalDB
