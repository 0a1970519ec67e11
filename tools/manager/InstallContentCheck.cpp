/*
 * Proves that the configuration files can be read, not merely that they exist.
 * CheckInstallationContent loads the store, then sends the four databases through WhyUnreadable,
 * which opens a fresh connection, runs one counting query and answers with an empty string or a
 * reason. The local `report` turns a reason into a message line and clears the result, so one
 * broken file does not hide the next.
 */
#include "tools/manager/InstallContentCheck.h"

#include "platform/core/FileNames.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

namespace {

// A read-only connection that keeps the driver's reason of a refused open.
class CContentCheckDatabase : public CZRMDBDatabase {
public:
    // A null message is stored as empty text, which makes WhyUnreadable fall back to its own
    // wording.
    void hlpOpenExOnFail(const char* message) override { m_refusal = message != nullptr ? message : ""; }
    CString m_refusal;
};

struct DatabaseContent {
    CString (*path)();
    const char* table;  // the table the programs read; nullptr: the catalogue only
};

// Empty when the database can be read, else why not.
CString WhyUnreadable(const CString& path, const char* table)
{
    CContentCheckDatabase database;
    if (database.Open(path.GetString(), 0, 0, nullptr, nullptr) == 0)
        return database.m_refusal.IsEmpty() ? CString("the driver refused it") : database.m_refusal;
    CString sql;
    if (table != nullptr)
        sql.Format("SELECT COUNT(*) FROM [%s]", table);
    else
        sql = "SELECT COUNT(*) FROM sqlite_master";
    CZRSQLQuery query;
    // Only the success of the query counts, not the number it yields, so an empty table passes.
    if (query.Execute(&database, sql.GetString()) == 0) {
        CString why;
        if (table != nullptr)
            why.Format("table %s cannot be read", table);
        else
            why = "its tables cannot be listed";
        return why;
    }
    return CString();
}

}  // namespace

bool CheckInstallationContent(CString& message)
{
    bool readable = true;
    const auto report = [&](const CString& path, const CString& why) {
        // Text the caller already has in `message` is kept; the CR LF goes in front only then, so
        // the message neither starts nor ends with a blank line.
        if (!message.IsEmpty())
            message += "\r\n";
        message += "cannot read " + path + ": " + why;
        readable = false;
    };
    const CString store = CString(platform::MapSystemFileName(GetXmlDatabasePath().GetString()).c_str());
    CVQXMLConfig config;
    if (config.OpenFile(store.GetString()) == 0)
        report(store, "not a configuration store");
    config.Close();

    const DatabaseContent databases[] = {{GetLanguageDatabasePath, "Languages"},
                                         {GetGagingLanguageDatabasePath, "Languages"},
                                         {GetSystemDatabasePath, "Pages"},
                                         {GetPreBalancingDatabasePath, nullptr}};
    for (const DatabaseContent& database : databases) {
        const CString path = CString(platform::MapSystemFileName(database.path().GetString()).c_str());
        const CString why = WhyUnreadable(path, database.table);
        if (!why.IsEmpty())
            report(path, why);
    }
    return readable;
}
