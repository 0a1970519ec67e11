// Every log line of the language text library reaches the debugger output of this test program,
// where the tests look for the lines they expect.
#include "vqdll/lexicon/LexiconLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogLanguageSet);

}  // namespace
