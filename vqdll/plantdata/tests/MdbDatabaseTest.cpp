// The machine database library's driver choice: preferred order, feature flags and fallbacks,
// against real driver registries; and what opening through it logs.
#include "vqdll/plantdata/MdbDatabase.h"

#include "PlantdataTestSupport.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/config/FeatureFlags.h"
#include "vqlib/vqbas/util/odbc/ZROdbcDrivers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Checks which ODBC driver MdbDatabase picks from the installed ones and what it logs on the way.
// A test registers drivers with InstallDrivers, sets feature flags in the registry and calls
// Select, which reads both afresh. By default an ordered list of preferred drivers decides, then a
// filter on the driver name. The later tests open databases, through CDirectSQL or directly, and
// look at the messages of successful and refused connections.
class MdbDatabaseTest : public kvtest::PlantdataTest {
protected:
    // Creates the key when it is missing. The function returns void because the ASSERT macros of
    // GoogleTest leave with a plain return.
    static void SetFlag(const char* name, DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, &key), ERROR_SUCCESS);
        RegSetValueEx(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }
    static void SetFlagText(const char* name, const char* text)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKey(HKEY_LOCAL_MACHINE, kFeatureFlagsKey, &key), ERROR_SUCCESS);
        // The size of a REG_SZ value includes the terminating zero, hence the + 1.
        RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                      static_cast<DWORD>(std::strlen(text) + 1));
        RegCloseKey(key);
    }
    static CString Select()
    {
        MdbDatabase db;
        CStringList installed;
        // The list is read at each call, so drivers registered just before are taken into account.
        GetInstalledOdbcDrivers(installed);
        return db.SelectDriver(installed);
    }
};

// The installed drivers in registration order, the driver named by the flag, and the choice and
// log text that must follow.
struct SelectionCase {
    std::initializer_list<const char*> installed;
    const char* flagDriver;  // OdbcDriverSelection_Driver, nullptr: unset
    const char* expected;
    const char* logged;
};

TEST_F(MdbDatabaseTest, ThePreferredOrderDecidesNotTheInstallersOrder)
{
    // The second case differs in upper and lower case and returns the name as installed. In the
    // third the flag's driver wins over an Access driver registered before it; in the fourth it is
    // not installed and is passed over. SQLite3 on its own is not chosen, as it passes neither the
    // list nor the filter.
    const SelectionCase cases[] = {
        {{"Microsoft Access Driver (*.mdb)", "Microsoft Access Driver (*.mdb, *.accdb)"},
         nullptr,
         "Microsoft Access Driver (*.mdb, *.accdb)",
         "Selected ODBC driver: \"Microsoft Access Driver (*.mdb, *.accdb)\""},
        {{"SQLite3", "MICROSOFT ACCESS DRIVER (*.MDB)"}, nullptr, "MICROSOFT ACCESS DRIVER (*.MDB)", "Selected"},
        {{"Microsoft Access-Treiber (*.mdb)", "SQLite3"}, "SQLite3", "SQLite3", "Selected"},
        {{"Microsoft Access-Treiber (*.mdb)"}, "Not Installed", "Microsoft Access-Treiber (*.mdb)", "Selected"},
        {{"SQLite3", "Other Access Driver (*.mdb)"},
         nullptr,
         "Other Access Driver (*.mdb)",
         "No preferred driver found. Falling back to filter for \"*.mdb\" and \"Access\""},
        {{"SQLite3"}, nullptr, "", "Still no ODBC driver found."},
        {{}, nullptr, "", "No ODBC driver found."},
    };
    for (const SelectionCase& c : cases) {
        InstallDrivers(c.installed);
        if (c.flagDriver != nullptr)
            SetFlagText("OdbcDriverSelection_Driver", c.flagDriver);
        m_log.Clear();
        EXPECT_EQ(Select(), c.expected);
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
        EXPECT_TRUE(Logged("Using new selection strategy (defined order of preferred drivers)"));
        // The registry value outlives the pass, so it is blanked before a case that expects no
        // driver from the flag.
        SetFlagText("OdbcDriverSelection_Driver", "");
    }
}

TEST_F(MdbDatabaseTest, WithoutThePreferredListTheFirstAccessDriverIsTaken)
{
    // The same drivers in the same order as the first case above, where the second one won. With
    // the list switched off the order of installation decides, as in SelectDefaultDriver of
    // CZRMDBDatabase.
    InstallDrivers({"Microsoft Access Driver (*.mdb)", "Microsoft Access Driver (*.mdb, *.accdb)"});
    SetFlag("OdbcDriverSelection_UsePreferredDriverList", 0);
    EXPECT_EQ(Select(), "Microsoft Access Driver (*.mdb)");
    EXPECT_EQ(Select(), CZRMDBDatabase::SelectDefaultDriver());
    EXPECT_TRUE(Logged("Using existing selection strategy (first driver which contains the string \"Access\")"));
}

TEST_F(MdbDatabaseTest, TheLoggingFlagsListThePreferredAndTheMatchingDrivers)
{
    InstallDrivers({"Microsoft Access-Treiber (*.mdb)"});
    // The flag's driver joins the preferred ones, which makes its name a mark for their listing in
    // the log.
    SetFlagText("OdbcDriverSelection_Driver", "My Driver");
    // Runs with both logging flags unset, to show that neither list is written by default.
    Select();
    EXPECT_FALSE(Logged("My Driver"));
    EXPECT_FALSE(Logged("The following odbc drivers have been found"));
    SetFlag("OdbcDriverSelection_LogPreferredDrivers", 1);
    SetFlag("OdbcDriverSelection_LogMatchingDrivers", 1);
    Select();
    EXPECT_TRUE(Logged("My Driver"));
    EXPECT_TRUE(Logged("Microsoft Access-Treiber (*.mdb)"));
    EXPECT_TRUE(Logged("The following odbc drivers have been found (first one will be selected):"));
}

TEST_F(MdbDatabaseTest, OpeningLogsTheDriversOnceAndNeverTheConnectString)
{
    // The note that the drivers were reported is kept for the whole program, not per object. An
    // earlier test may have set it, and then the first open here would log nothing.
    CZRMDBDatabase::ResetDriverNamesReported();
    CDirectSQL first;
    ASSERT_EQ(first.Open("Cockpit_SysConfig"), 0);
    EXPECT_TRUE(Logged("available odbc drivers:"));
    EXPECT_TRUE(Logged("selected odbc driver: Microsoft Access Driver (*.mdb, *.accdb)"));
    m_log.Clear();
    CDirectSQL second;
    // Another object and another database, and still no second list.
    ASSERT_EQ(second.Open("Cockpit_PBConfig"), 0);
    EXPECT_FALSE(Logged("available odbc drivers:"));

    // A refused connection: one Error with the driver's message.
    ASSERT_EQ(std::remove(m_install.DbFile("SysConfig").c_str()), 0);
    // The file has to exist, since a missing one is refused before the driver is asked.
    ASSERT_TRUE(kvtest::WriteFile(m_install.DbFile("SysConfig"), "not a database, longer than a header of sqlite"));
    CDirectSQL broken;
    m_log.Clear();
    // The file is read at the open, so a damaged one fails there with the driver's reason.
    EXPECT_EQ(broken.Open("Cockpit_SysConfig"), -1);
    EXPECT_TRUE(Logged("failed to open db due to exception: [SQLite]file is not a database"));
    // Covers the lines of the refused open, where a message could most easily repeat the connect
    // string with its path and password parts.
    for (const std::string& line : m_log.Texts()) {
        EXPECT_EQ(line.find("DBQ="), std::string::npos) << line;
        EXPECT_EQ(line.find("PWD"), std::string::npos) << line;
    }
}

TEST_F(MdbDatabaseTest, ARefusedConnectionIsOneErrorWithTheDriversMessage)
{
    MdbDatabase db;
    m_log.Clear();
    // Called directly, without the search for the file that CDirectSQL does first, so the refusal
    // comes from the driver. This Open returns 0 on failure, where CDirectSQL returns -1.
    EXPECT_EQ(db.Open((m_install.Cnf() + "/Missing.mdb").c_str(), 243, 0, "", ""), 0);
    EXPECT_TRUE(Logged("failed to open db due to exception: "));
    EXPECT_FALSE(db.IsOpen());
}

TEST_F(MdbDatabaseTest, NoDriverMeansTheDatabaseDoesNotOpen)
{
    // The database file is in place; the empty driver registry alone makes the open fail.
    InstallDrivers({});
    CDirectSQL sql;
    EXPECT_EQ(sql.Open("Cockpit_SysConfig"), -1);
    EXPECT_TRUE(Logged("No ODBC driver found."));
    // Two messages belong to this failure: the driver selection gives the reason, and this one
    // names the file concerned.
    EXPECT_TRUE(Logged("failed to open db '" + m_install.Cnf() + "/SysConfig.mdb'"));
    EXPECT_EQ(sql.IsOpen(), 0);
}

}  // namespace
