// The fixture of tests that run the message core on the thread of a QCoreApplication: the
// application is made before the suite's first test and deleted after its last (so other suites
// of the program still run without one), each test starts with the thread attached to Qt's loop,
// and Qt's loop runs with a watchdog.
// Everything runs on the test's thread; the application belongs to the suite.
#pragma once

#include "platform/testing/Bounds.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kvtest {

// Runs the application's loop until QCoreApplication::exit; past `bound` a watchdog ends it with
// kWatchdogExit. Returns the exit code.
int ExecQtLoop(std::chrono::milliseconds bound = kBoundMs);

class QtApplicationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static int Exec(std::chrono::milliseconds bound = kBoundMs) { return ExecQtLoop(bound); }
};

}  // namespace kvtest
