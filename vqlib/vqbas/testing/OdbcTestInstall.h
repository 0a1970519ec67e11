// A private installation whose databases are reached through ODBC: the installation of
// VqbasTestInstall.h with the installation's driver registry written into cnf and made the
// process's driver registry (the folder ODBCSYSINI names, see platform/testing/OdbcTestConfig.h).
// Used on the test's own thread.
#pragma once

#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "platform/odbc/DatabaseScript.h"
#include "platform/odbc/Odbc.h"
#include "platform/testing/OdbcTestConfig.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

class OdbcTestInstallation : public TestInstallation {
public:
    OdbcTestInstallation()
    {
        const std::string cnf = Root() + "/cnf";
        EXPECT_TRUE(platform::PrepareOdbcConfiguration(cnf));
        EXPECT_TRUE(InstallOdbcDrivers(ReadFile(cnf + "/odbcinst.ini")));
    }

    std::string Cnf() const { return Root() + "/cnf"; }
    // The Linux file of a database of cnf ("SysConfig" -> <root>/cnf/SysConfig.db).
    std::string DbFile(const std::string& title) const { return Cnf() + "/" + title + ".db"; }
    // Runs a script on a database file of cnf (created when missing).
    void RunScript(const std::string& title, const std::string& script) const
    {
        std::string error;
        EXPECT_TRUE(platform::RunSqlScript(DbFile(title), script, &error)) << error;
    }
};

}  // namespace kvtest
