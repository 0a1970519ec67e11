// COpcDatabase: the OPC connection records of the system configuration database. Table
// OpcConnections holds one row per named connection (its OPC server's ProgID and, per NC
// function, a link cell "<type>#<item path>", for example "R8#/Channel/Spindle/actSpeed");
// selecting a connection leaves it the only active one. Table MapAccNc maps an NC's ACC file for
// the pre-balancing NC interface. The one instance (GetInstance) creates and widens both tables.
//
// Reference-counted (Base::CObject): users AddRef and Release with their own caller names; the
// last Release closes the connection and destroys the object, and the next GetInstance makes a
// new one. Names, ProgIDs and item paths go into SQL as bound values. Results: 1 success, 0
// failure, unless stated. While a machine database transaction runs on the calling thread
// (MDB_BeginTransaction) the statements go over its connection and belong to it. Threads: the user-interface threads of the control-center program and
// the control; GetInstance takes no lock.
#pragma once

#include "platform/core/CString.h"
#include "vqdll/plantdata/PlantdataExport.h"
#include "vqdll/plantdata/StringArray.h"
#include "vqlib/vqbas/BaseObject.h"

#include <memory>

class CDirectSQL;

// An OLE Automation variant type number (VT_*).
typedef unsigned short VARTYPE;

class PLANTDATA_API COpcDatabase : public Base::CObject {
public:
    static COpcDatabase& GetInstance();
    // Reads the selected connection anew after a machine database transaction was taken back
    // (see MDB_BeginTransaction); nothing without an instance.
    static void ReloadSelectionAfterRollback();

    const CString& GetSelectedConnectionName() const { return m_strSelectedConnectionName; }
    const CString& GetSelectedOpcServer() const { return m_strSelectedOpcServer; }

    int SelectOpcServer(const char* connectionName);
    // Appends every connection name; 0 in every case.
    int GetConnectionNames(Base::CStringArray& names);
    CString GetOpcServer(const char* connectionName);
    int SetOpcServer(const char* connectionName, const char* progId);
    // Deletes every connection; none is selected afterwards.
    int DeleteAllOpcConnections();
    // The link column names of OpcConnections, in table order (expects an empty array).
    int GetOpcLinkItemNames(Base::CStringArray& names);
    // The item path of a link of the selected connection; empty without one.
    CString GetOpcLinkItem(const char* linkColumn);
    // The type of a link of the selected connection; 8 (BSTR) without one. typeText: optional out.
    VARTYPE GetOpcLinkType(const char* linkColumn, CString* typeText = nullptr);
    int GetOpcLinkDescription(const char* connectionName, const char* linkColumn, CString& itemPath, CString& typeText);
    int SetOpcLinkDescription(const char* connectionName, const char* linkColumn, const char* itemPath,
                              const char* typeText);
    // The type text of a number ("R8" for 5); the text stays unchanged for a number without one.
    static void Vartype2String(VARTYPE type, CString& text);
    // The number of a type text, without regard to case; unchanged for a text outside the table.
    static void String2Vartype(const char* text, VARTYPE& type);
    int GetDefaultAccNcMapping(CString& ncFile, CString& nskFile, int& area, int& dataBlock, CString& prefix);
    int ActivateAccNcMappings(int on);
    int AccNcMappingsActivated();
    int HasActiveAccNcMappings();

protected:
    int UpdateOpcConnectionTable(const char* connectionName);
    void LoadSelectedOpcServer();
    void CreateDBConnection();
    void DestroyDBConnection();

private:
    COpcDatabase();
    ~COpcDatabase() override;
    BOOL OnDestroyPending() override;

    // True when the name is a column of OpcConnections (the only texts used as identifiers).
    bool IsLinkColumn(const char* column);
    // The connection the statements use: that of a machine database transaction running on this
    // thread (MDB_BeginTransaction), else the object's own; null once destroyed.
    CDirectSQL* Db() const;
    // The cell of a link column of a connection; false when no row came.
    bool ReadLinkCell(const char* connectionName, const char* linkColumn, CString& cell);

    CString m_strSelectedOpcServer;
    CString m_strSelectedConnectionName;
    std::unique_ptr<CDirectSQL> m_pDB;

    static COpcDatabase* m_pInstance;
};
