// The installation every test of the control program shares, and the log lines the control
// writes while a test runs.
//
// The shared libraries the control links (machine database, language texts) take their
// installation root once per process, so the program has one installation (made before the
// first test, with the default databases and the ODBC driver registry); each test gets a private
// registry file and empties the tables it uses. The control's log component writes every level
// to the debugger output, where a test's capture sees it. Everything runs on the test's thread.
#pragma once

#include "platform/core/DebugOutput.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kvtest {

// The program's installation (exists from the first test on).
OdbcTestInstallation& SharedInstallation();

class TarvosTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool Logged(std::string_view part) const { return m_log.Contains(part); }
    // How many captured lines contain `part`.
    size_t CountLogged(std::string_view part) const;

    TempDir m_dir;
    platform::DebugOutputCapture m_log;
};

}  // namespace kvtest
