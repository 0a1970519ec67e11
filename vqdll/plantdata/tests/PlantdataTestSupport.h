// A private installation with the default databases for the machine database tests, and the
// log lines the library writes while a test runs (through the debugger output the log control
// writes to). Used on the test's own thread.
#pragma once

#include "platform/core/DebugOutput.h"
#include "platform/core/Registry.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>

namespace kvtest {

class PlantdataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryFile(m_install.Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
    }
    void TearDown() override { platform::SetRegistryFile(""); }

    // Replaces the driver registry by drivers of these names, all served by the SQLite driver.
    static void InstallDrivers(std::initializer_list<const char*> names)
    {
        ASSERT_TRUE(InstallOdbcDrivers(OdbcDriverRegistry(names, platform::GetSqliteOdbcDriverPath())));
    }
    bool Logged(std::string_view part) const { return m_log.Contains(part); }

    OdbcTestInstallation m_install;
    platform::DebugOutputCapture m_log;
};

}  // namespace kvtest
