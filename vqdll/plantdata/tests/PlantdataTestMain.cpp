// Every log line of the machine database library reaches the debugger output of this test
// program, where the tests look for the lines they expect.
#include "vqdll/plantdata/PlantdataLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogDirectSQL);

}  // namespace
