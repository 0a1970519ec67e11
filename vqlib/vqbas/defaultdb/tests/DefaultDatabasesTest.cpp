// The default databases of a new installation, made through the real ODBC driver, and the
// format of the language text file.
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include "platform/odbc/Database.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(LanguageTexts, TheCompiledInFileParsesWithBothDatabasesAndTheTwoLanguages)
{
    const std::vector<CLanguageTextTable>& tables = GetDefaultLanguageTexts();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].title, "LanguageSetCenter");
    EXPECT_EQ(tables[1].title, "LanguageSetGaging");
    for (const CLanguageTextTable& table : tables) {
        ASSERT_GE(table.columns.size(), 3u);
        EXPECT_EQ(table.columns[0], "ID");
        EXPECT_EQ(table.columns[1], "Deutsch");
        EXPECT_EQ(table.columns[2], "English");
        for (const auto& row : table.rows)
            EXPECT_FALSE(row[table.columns.size() - 1].empty()) << row[0] << ": every text has an English form";
    }
}

struct FormatCase {
    const char* text;
    bool ok;
    const char* errorPart;
};

TEST(LanguageTexts, MalformedFilesAreRefusedWithTheirLine)
{
    const FormatCase cases[] = {
        {"# c\n[A]\nID\tDeutsch\tEnglish\nK\ta\\tb\tc\\nd\\\\\n", true, ""},
        {"K\ta\tb\n", false, "line 1"},
        {"[A]\nID\tDeutsch\nK\ta\tb\n", false, "line 3"},
        {"[A]\nID\tDeutsch\nK\ta\nK\tb\n", false, "repeated"},
        {"[A]\nKey\tDeutsch\n", false, "ID"},
        {"[A]\nID\tDeutsch]; DROP TABLE x; --\n", false, "unusable column"},
        {"[A]\n", false, "no column line"},
    };
    for (const FormatCase& c : cases) {
        std::vector<CLanguageTextTable> tables;
        CString error;
        EXPECT_EQ(ParseLanguageTexts(c.text, tables, error), c.ok) << c.text;
        EXPECT_NE(error.Find(c.errorPart), -1) << error.GetString();
    }
    std::vector<CLanguageTextTable> tables;
    CString error;
    ASSERT_TRUE(ParseLanguageTexts(cases[0].text, tables, error));
    EXPECT_EQ(tables[0].rows[0][1], "a\tb");
    EXPECT_EQ(tables[0].rows[0][2], "c\nd\\");
}

// The number of rows of table QuickMenu with its four columns; "no table" when there is none.
std::string QuickMenuRows(CZRDatabase& db)
{
    CZRSQLQuery query;
    if (query.Execute(&db, "SELECT COUNT(ModuleID), COUNT(ModuleType), COUNT([Set]), COUNT(Data) FROM QuickMenu") != 1)
        return "no table";
    CString rows;
    query.GetString(0, rows);
    return rows.GetString();
}

TEST(DefaultDatabases, ANewInstallationGetsEveryDatabaseOnceAndKeepsItsOwn)
{
    kvtest::OdbcTestInstallation install;
    CString error;
    ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    for (const char* title : {"SysConfig", "PBConfig", "LanguageSetCenter", "LanguageSetGaging"})
        EXPECT_FALSE(kvtest::ReadFile(install.DbFile(title)).empty()) << title;
    EXPECT_TRUE(kvtest::ReadFile(install.DbFile("SysConfig") + ".new").empty());

    CZRMDBDatabase db;
    ASSERT_TRUE(db.Open((install.Cnf() + "/SysConfig.mdb").c_str(), 243, 0, "", ""));
    CZRSQLQuery query;
    // Pages has its 22 columns and no rows.
    EXPECT_EQ(query.Execute(&db, "SELECT PageID, ModuleID, ModuleType, DLLName, PosX, PosY, SizeX, SizeY, Config1, "
                                 "Config2, Config3, Config4, Color1, Color2, Color3, Color4, Color5, Color6, Label1, "
                                 "Label2, Label3, Label4 FROM Pages"),
              0);
    // QuickMenu, which a series start-up reads for every Harrier set before any page has run: its
    // four columns, no rows.
    EXPECT_EQ(QuickMenuRows(db), "0");
    db.Close();

    // An installation's own file is kept as it is: one without table Languages stays without.
    ASSERT_EQ(std::remove(install.DbFile("LanguageSetCenter").c_str()), 0);
    install.RunScript("LanguageSetCenter", "CREATE TABLE Mine (X INT);\n");
    ASSERT_TRUE(EnsureDefaultDatabases(&error));
    ASSERT_TRUE(db.Open((install.Cnf() + "/LanguageSetCenter.mdb").c_str(), 243, 0, "Tarvos", "_qv82k_"));
    CStringList names;
    EXPECT_EQ(query.GetColumnNames(&db, names), 0);
}

// The texts of one ID in table Languages of an installation's database, one line per row,
// each row's cells joined by "|" (NULL reads as empty).
std::string LanguageRowsOf(const std::string& file, const char* id, int columns)
{
    CZRMDBDatabase db;
    if (!db.Open(file.c_str(), 243, 0, "", ""))
        return "cannot open";
    CZRSQLQuery query;
    std::string rows;
    CString sql;
    sql.Format("SELECT * FROM Languages WHERE ID = '%s'", id);
    for (bool row = query.Execute(&db, sql.GetString()) == 1; row; row = query.Next() == 1) {
        for (int c = 0; c < columns; ++c) {
            CString cell;
            query.GetString(c, cell);
            rows += (c == 0 ? "" : "|") + std::string(cell.GetString());
        }
        rows += "\n";
    }
    query.Close();
    db.Close();
    return rows;
}

TEST(DefaultDatabases, AnEarlierInstallationGetsTheMissingIdsAndKeepsItsTexts)
{
    kvtest::OdbcTestInstallation install;
    // An installation of an earlier version: two of today's IDs, one with its own wording, a
    // language of its own and an ID that today's file does not have.
    install.RunScript("LanguageSetCenter",
                      "CREATE TABLE Languages ([ID] VARCHAR(255) NOT NULL PRIMARY KEY, [Deutsch] TEXT, "
                      "[English] TEXT, [Francais] TEXT);\n"
                      "INSERT INTO Languages VALUES ('MODULE_MODE', 'Geräte', 'Devices', 'Modules');\n"
                      "INSERT INTO Languages VALUES ('MENU_EXIT', 'Beenden', 'Exit', 'Quitter');\n"
                      "INSERT INTO Languages VALUES ('OWN_KEY', 'Eigen', 'Own', 'Propre');\n");
    // A gauging database without the German column: only English rows are added there.
    install.RunScript("LanguageSetGaging", "CREATE TABLE Languages ([ID] VARCHAR(255) NOT NULL PRIMARY KEY, "
                                           "[English] TEXT);\nINSERT INTO Languages VALUES ('ZERO', 'Null it');\n");
    const std::string center = install.Cnf() + "/LanguageSetCenter.mdb";
    const std::string gaging = install.Cnf() + "/LanguageSetGaging.mdb";
    CString error;
    for (int run = 0; run < 2; ++run) {  // the second start finds nothing to add
        SCOPED_TRACE(run);
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        EXPECT_EQ(LanguageRowsOf(center, "MODULE_MODE", 4), "MODULE_MODE|Geräte|Devices|Modules\n");
        EXPECT_EQ(LanguageRowsOf(center, "OWN_KEY", 4), "OWN_KEY|Eigen|Own|Propre\n");
        EXPECT_EQ(LanguageRowsOf(center, "NO_MODULE_FOUND", 4),
                  "NO_MODULE_FOUND|Kein Modul gefunden|No module found|\n");
        EXPECT_EQ(LanguageRowsOf(center, "ENV_HorizontalOffset", 3),
                  "ENV_HorizontalOffset|Horizontaler Versatz|Horizontal offset\n");
        EXPECT_EQ(LanguageRowsOf(gaging, "ZERO", 2), "ZERO|Null it\n");
        EXPECT_EQ(LanguageRowsOf(gaging, "ROTATE", 2), "ROTATE|Rotate\n");
    }
}

// A system configuration database of an earlier version, with table Pages only and a view in it:
// the start adds the tables the program reads now and keeps the view.
TEST(DefaultDatabases, AnEarlierSystemDatabaseGetsTheMissingTablesAndKeepsItsRows)
{
    kvtest::OdbcTestInstallation install;
    install.RunScript("SysConfig",
                      "CREATE TABLE Pages (PageID INT, ModuleID INT, ModuleType VARCHAR(50), DLLName VARCHAR(255), "
                      "PosX INT, PosY INT, SizeX INT, SizeY INT, Config1 INT, Config2 INT, Config3 INT, Config4 INT, "
                      "Color1 INT, Color2 INT, Color3 INT, Color4 INT, Color5 INT, Color6 INT, Label1 VARCHAR(255), "
                      "Label2 VARCHAR(255), Label3 VARCHAR(255), Label4 VARCHAR(255));\n"
                      "INSERT INTO Pages VALUES (1, 5, 'ZUV', 'mechview1.dll', 10, 30, 290, 290, 0, 0, 0, 0, 0, 0, "
                      "0, 0, 0, 0, '', '', '', '');\n");
    CString error;
    for (int run = 0; run < 2; ++run) {  // the second start finds every table there
        SCOPED_TRACE(run);
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        CZRMDBDatabase db;
        ASSERT_TRUE(db.Open((install.Cnf() + "/SysConfig.mdb").c_str(), 243, 0, "", ""));
        CZRSQLQuery query;
        ASSERT_EQ(query.Execute(&db, "SELECT DLLName FROM Pages WHERE ModuleID = 5"), 1);
        CString library;
        query.GetString(0, library);
        EXPECT_EQ(library, "mechview1.dll");
        query.Close();
        EXPECT_EQ(QuickMenuRows(db), "0");
        db.Close();
    }
}

// The files of a folder whose names begin with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

TEST(DefaultDatabases, DamagedFilesAreKeptAsideAndMadeAnewButALockedOneStays)
{
    kvtest::OdbcTestInstallation install;
    CString error;
    ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    const std::string good = kvtest::ReadFile(install.DbFile("SysConfig"));
    // A file cut by a failing disk, a language database overwritten with text, the driver
    // registry overwritten with another program's content; PBConfig is held by another writer.
    const std::string cut = good.substr(0, 100) + std::string(good.size() - 100, '\0');
    ASSERT_TRUE(kvtest::WriteFile(install.DbFile("SysConfig"), cut));
    ASSERT_TRUE(kvtest::WriteFile(install.DbFile("LanguageSetGaging"), "not a database\n"));
    ASSERT_TRUE(kvtest::WriteFile(install.Cnf() + "/odbcinst.ini", "[Other]\nDriver=/x.so\n"));
    CDatabase holder;
    ASSERT_TRUE(holder.OpenEx(
        ("DRIVER={" + std::string(platform::kOdbcAccessDriverName) + "};Database=" + install.DbFile("PBConfig"))
            .c_str()));
    for (const char* sql : {"PRAGMA locking_mode=EXCLUSIVE", "CREATE TABLE Held (X INT)"}) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, holder.m_hdbc, &stmt)));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) << sql;
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }

    std::vector<CString> refused;
    EXPECT_TRUE(EnsureDefaultDatabases(&error, &refused)) << error.GetString();
    holder.Close();
    ASSERT_EQ(refused.size(), 3u);
    const struct {
        std::string file;
        std::string content;
        const char* why;
    } expected[] = {
        {install.Cnf() + "/odbcinst.ini", "[Other]\nDriver=/x.so\n", "does not register the driver"},
        {install.DbFile("SysConfig"), cut, "malformed"},
        {install.DbFile("LanguageSetGaging"), "not a database\n", "not a database"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].file);
        const std::string name = expected[i].file.substr(expected[i].file.rfind('/') + 1);
        const std::vector<std::string> kept = FilesStartingWith(install.Cnf(), name + ".damaged-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kvtest::ReadFile(install.Cnf() + "/" + kept[0]), expected[i].content);
        const std::string line = refused[i].GetString();
        EXPECT_EQ(line.rfind(expected[i].file + " was refused", 0), 0u) << line;
        EXPECT_NE(line.find(expected[i].why), std::string::npos) << line;
        EXPECT_NE(line.find("kept as " + install.Cnf() + "/" + kept[0]), std::string::npos) << line;
    }
    // Made anew: the system database has its table Pages, the gauging texts are back.
    CZRMDBDatabase db;
    ASSERT_TRUE(db.Open((install.Cnf() + "/SysConfig.mdb").c_str(), 243, 0, "", ""));
    CZRSQLQuery query;
    EXPECT_EQ(query.Execute(&db, "SELECT PageID FROM Pages"), 0);
    db.Close();
    EXPECT_EQ(LanguageRowsOf(install.Cnf() + "/LanguageSetGaging.mdb", "ROTATE", 3), "ROTATE|Drehen|Rotate\n");
    // The locked database was not taken for damaged: it keeps the other writer's table.
    EXPECT_TRUE(FilesStartingWith(install.Cnf(), "PBConfig.db.damaged-").empty());
    ASSERT_TRUE(db.Open((install.Cnf() + "/PBConfig.mdb").c_str(), 243, 0, "", ""));
    EXPECT_EQ(query.Execute(&db, "SELECT X FROM Held"), 0);
}

}  // namespace
