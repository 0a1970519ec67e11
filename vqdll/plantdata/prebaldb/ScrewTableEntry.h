// PreBalDB::CScrewTableEntry: one named screw table in memory (rows of table ScrewTable). It
// reads its screws sorted by weight and inserts them again; the database object deletes the
// stored rows before it writes (CPreBalDatabase::WriteScrewTable), in one transaction.
// Used on the owner's user-interface thread; works on a connection it does not own.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/prebaldb/Screw.h"
#include "vqdll/plantdata/prebaldb/TypeBase.h"
#include "vqlib/vqbas/AKArray.h"

#include <string>

class CDirectSQL;

namespace PreBalDB {

using CScrewArray = Base::CAKArray<CScrew, CScrew const&>;

class PLANTDATA_API CScrewTableEntry {
public:
    CScrewTableEntry(CDirectSQL& db, const std::string& name);
    ~CScrewTableEntry();
    CScrewTableEntry(const CScrewTableEntry&) = delete;
    CScrewTableEntry& operator=(const CScrewTableEntry&) = delete;

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const CScrewArray& GetScrewArray() const { return m_Screws; }
    void SetScrewArray(const CScrewArray& screws) { m_Screws = screws; }

    // Reserved to the database object and the screw compensation. Read: the rows of the name,
    // by ascending weight; 1 when at least one row was read (a failed statement keeps the
    // list). Write: inserts the list after removing repeated weights; 1 when every insert
    // succeeded (also for an empty list).
    int Read();
    int Write();

private:
    // Removes every later screw whose weight equals an earlier one's (exact comparison).
    void CheckForMultipleEntries();

    CDirectSQL& m_DB;
    std::string m_Name;
    CScrewArray m_Screws;
};

}  // namespace PreBalDB
