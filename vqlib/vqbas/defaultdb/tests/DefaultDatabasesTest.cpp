// The default databases of a new installation, made through the real ODBC driver, and the
// format of the language text file.
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    db.Close();

    // An installation's own file is kept as it is: one without table Languages stays without.
    ASSERT_EQ(std::remove(install.DbFile("LanguageSetCenter").c_str()), 0);
    install.RunScript("LanguageSetCenter", "CREATE TABLE Mine (X INT);\n");
    ASSERT_TRUE(EnsureDefaultDatabases(&error));
    ASSERT_TRUE(db.Open((install.Cnf() + "/LanguageSetCenter.mdb").c_str(), 243, 0, "Tarvos", "_qv82k_"));
    CStringList names;
    EXPECT_EQ(query.GetColumnNames(&db, names), 0);
}

}  // namespace
