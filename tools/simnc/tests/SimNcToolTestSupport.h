// What the tests of the simnc tool share: the process's installation (registry file, default
// databases in SQLite through ODBC) and a fixture whose machine database holds only the
// connection "Default" as a new installation makes it, selected, with the OPC records held.
#pragma once

#include "platform/core/Registry.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>

namespace simnctest {

// The installation of the process (the machine database library keeps the first root it finds).
inline const kvtest::OdbcTestInstallation& Install()
{
    static const kvtest::OdbcTestInstallation installation;
    static const bool databases = [] {
        platform::SetRegistryFile(installation.Dir() / "registry.reg");
        CString error;
        EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        return true;
    }();
    (void)databases;
    return installation;
}

// A link cell as stored ("<type>#<path>"); empty for an empty cell.
inline std::string Cell(const char* connection, const char* column)
{
    CString path;
    CString type;
    if (!COpcDatabase::GetInstance().GetOpcLinkDescription(connection, column, path, type))
        return "(no row)";
    if (path.IsEmpty() && type.IsEmpty())
        return "";
    return std::string(type.GetString()) + "#" + path.GetString();
}

class CDefaultConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Install();
        // Without connections, the next object makes "Default" with its default row again.
        COpcDatabase::GetInstance().AddRef("test");
        COpcDatabase::GetInstance().DeleteAllOpcConnections();
        COpcDatabase::GetInstance().Release("test");
        COpcDatabase::GetInstance().AddRef("test");
        ASSERT_EQ(std::string(COpcDatabase::GetInstance().GetSelectedConnectionName().GetString()), "Default");
    }
    void TearDown() override { COpcDatabase::GetInstance().Release("test"); }
};

}  // namespace simnctest
