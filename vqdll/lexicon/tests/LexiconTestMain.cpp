// Every log line of the language text library reaches the debugger output of this test program,
// where the tests look for the lines they expect.
#include "vqdll/lexicon/LexiconLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

namespace {

class LogToDebugOutput : public ::testing::Environment {
public:
    void SetUp() override { kvtest::RouteLogToDebugOutput(g_pLogLanguageSet); }
};

[[maybe_unused]] ::testing::Environment* const g_logEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogToDebugOutput);

}  // namespace
