// Lines that repeat from one call site: the flood guard's bookkeeping on a driven clock, and a
// program whose log is flooded by one warning among real events (the HTML file it leaves).
#include "ProbeRun.h"
#include "platform/testing/TempDir.h"
#include "vqdll/journal/LogComponent.h"
#include "vqdll/journal/format/LogFloodGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FloodTests {

namespace {

using journal::CLogFloodGuard;
using journal::LogLineKind;
using journal::LogSuppressedRun;
using namespace journaltest;

constexpr uint64_t kFloodStart = 5'000'000;  // ms of the driven clock

int g_floodComponentA = 0;
int g_floodComponentB = 0;

LogLineKind FloodKind(DWORD level = kLogLevelWarning, DWORD line = 17, const void* component = &g_floodComponentA,
                      std::string_view file = "src/Link.cpp")
{
    return LogLineKind{component, level, file, line};
}

// Admits `count` lines of a kind at one time; returns how many were let through. The last run
// that ended on the way is kept in `ended`.
bool FloodHas(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int FloodAdmitMany(CLogFloodGuard& guard, const LogLineKind& kind, int count, uint64_t now, LogSuppressedRun& ended)
{
    int written = 0;
    for (int i = 0; i < count; ++i) {
        LogSuppressedRun run;
        if (guard.Admit(kind, "Warning", "Receive", 0xC08000u, now, run))
            ++written;
        if (run.count != 0)
            ended = run;
    }
    return written;
}

TEST(LogFloodGuard, BurstThenHeldBackThenOneLinePerRefillWithTheCount)
{
    CLogFloodGuard guard;
    LogSuppressedRun ended;
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 5000, kFloodStart, ended), 100);
    EXPECT_EQ(ended.count, 0u);

    // Just before the refill nothing more; at it one line, which ends the run with its count.
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 1, kFloodStart + CLogFloodGuard::kRefillMs - 1, ended), 0);
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 10, kFloodStart + CLogFloodGuard::kRefillMs, ended), 1);
    EXPECT_EQ(ended.count, 4901u);
    EXPECT_EQ(ended.startMs, kFloodStart);
    EXPECT_EQ(ended.levelName, "Warning");
    EXPECT_EQ(ended.function, "Receive");
    EXPECT_EQ(ended.color, 0xC08000u);
    EXPECT_EQ(CLogFloodGuard::SuppressedText(ended, kFloodStart + CLogFloodGuard::kRefillMs),
              "4901 more lines from Link.cpp(17) suppressed in 30.0 s");

    // A long quiet spell gives the whole burst back, never more.
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 500, kFloodStart + 1000 * CLogFloodGuard::kRefillMs, ended), 100);
}

TEST(LogFloodGuard, KindsAreComponentLevelAndCallSiteNotTheText)
{
    struct Case {
        const char* what;
        LogLineKind other;
        bool sameKind;
    };
    const std::string copiedFile = "src/Link.cpp";  // the same file name at another address
    const Case cases[] = {
        {"same call site, file name copied", FloodKind(kLogLevelWarning, 17, &g_floodComponentA, copiedFile), true},
        {"other line", FloodKind(kLogLevelWarning, 18), false},
        {"other file", FloodKind(kLogLevelWarning, 17, &g_floodComponentA, "src/Bus.cpp"), false},
        {"other level", FloodKind(kLogLevelError), false},
        {"other component", FloodKind(kLogLevelWarning, 17, &g_floodComponentB), false},
        {"no component", FloodKind(kLogLevelWarning, 17, nullptr), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLogFloodGuard guard;
        LogSuppressedRun ended;
        ASSERT_EQ(FloodAdmitMany(guard, FloodKind(), 1000, kFloodStart, ended), 100);
        EXPECT_EQ(FloodAdmitMany(guard, c.other, 10, kFloodStart, ended), c.sameKind ? 0 : 10);
    }
}

TEST(LogFloodGuard, TraceLevelsAreNeverHeldBack)
{
    CLogFloodGuard guard;
    LogSuppressedRun ended;
    for (const DWORD level : {0x8000u, 0x1000u, 0x4000u, 0x20000000u, 0u}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(FloodAdmitMany(guard, FloodKind(level), 1000, kFloodStart, ended), 1000);
    }
    EXPECT_EQ(guard.KindCount(), 0u);
}

TEST(LogFloodGuard, ClockSetBackRestartsTheRefill)
{
    CLogFloodGuard guard;
    LogSuppressedRun ended;
    ASSERT_EQ(FloodAdmitMany(guard, FloodKind(), 200, kFloodStart, ended), 100);
    // An hour back: nothing is given, and the refill counts from the new time.
    const uint64_t back = kFloodStart - 3'600'000;
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 10, back, ended), 0);
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(), 10, back + CLogFloodGuard::kRefillMs, ended), 1);
    EXPECT_EQ(ended.count, 110u);
}

TEST(LogFloodGuard, QuietKindsReportTheirRunWithoutANextLine)
{
    CLogFloodGuard guard;
    LogSuppressedRun ended;
    FloodAdmitMany(guard, FloodKind(), 150, kFloodStart, ended);
    FloodAdmitMany(guard, FloodKind(kLogLevelWarning, 30, &g_floodComponentB), 120, kFloodStart, ended);
    std::vector<uint64_t> counts;
    auto collect = [&](const LogSuppressedRun& run) { counts.push_back(run.count); };

    guard.TakeEndedRuns(kFloodStart + CLogFloodGuard::kRefillMs - 1, collect);
    EXPECT_TRUE(counts.empty()) << "neither kind may write yet";
    guard.TakeEndedRuns(kFloodStart + CLogFloodGuard::kRefillMs, collect);
    EXPECT_EQ(counts.size(), 2u);
    counts.clear();
    guard.TakeEndedRuns(kFloodStart + 2 * CLogFloodGuard::kRefillMs, collect);
    EXPECT_TRUE(counts.empty()) << "a run is reported once";

    // A going component's open run is reported at once, then its kinds are forgotten.
    FloodAdmitMany(guard, FloodKind(kLogLevelWarning, 30, &g_floodComponentB), 300,
                   kFloodStart + 2 * CLogFloodGuard::kRefillMs, ended);
    FloodAdmitMany(guard, FloodKind(), 300, kFloodStart + 2 * CLogFloodGuard::kRefillMs, ended);
    guard.TakeAllRuns(&g_floodComponentB, collect);
    ASSERT_EQ(counts.size(), 1u);
    guard.ForgetComponent(&g_floodComponentB);
    EXPECT_EQ(guard.KindCount(), 1u);
}

TEST(LogFloodGuard, AFullTableNeverHoldsANewKindBack)
{
    CLogFloodGuard guard;
    LogSuppressedRun ended;
    for (DWORD line = 0; line < CLogFloodGuard::kMaxKinds; ++line)
        ASSERT_EQ(FloodAdmitMany(guard, FloodKind(kLogLevelWarning, line), CLogFloodGuard::kBurstLines + 1, kFloodStart,
                                 ended),
                  static_cast<int>(CLogFloodGuard::kBurstLines));
    EXPECT_EQ(FloodAdmitMany(guard, FloodKind(kLogLevelWarning, 999999), 300, kFloodStart, ended), 300);
    EXPECT_EQ(guard.KindCount(), CLogFloodGuard::kMaxKinds);
}

// The probe's HTML log after a flood of one warning (see the "flood" scenario).
TEST(LogFlood, OneFloodingWarningLeavesTheRealEventsAndItsCountsInASmallFile)
{
    ProbeInstall install;
    ProbeOptions options = Named("Flood");
    options.clock = "2026-03-02 10:00:00.000";
    ProbeResult result;
    ASSERT_NO_FATAL_FAILURE(
        RunToEnd(install, "flood", options,
                 {{"config", "Level", "0x800F"}, {"config", "Format", "COMPONENT|LEVELSTRING|ID|MESSAGE"}}, result));
    const std::string file = kvtest::ReadFile(install.LogFile("log_Flood.htm"));
    const std::string site = "JournalProbe.cpp(" + result.facts.at("floodline") + ")";

    // The flood: its burst, the count that ends the first run, the one line 30 s later, and the
    // count of the rest at the end; 20 500 lines in all.
    EXPECT_EQ(CountOf(file, "Net|Warning|peer|CRC error in frame "), 101u);
    EXPECT_TRUE(FloodHas(file, "Net|Warning|peer|CRC error in frame 99</span>"));
    EXPECT_FALSE(FloodHas(file, "Net|Warning|peer|CRC error in frame 100</span>"));
    EXPECT_TRUE(FloodHas(file, "Net|Warning|peer|CRC error in frame 20000</span>"));
    EXPECT_TRUE(FloodHas(file, "Net|Warning||19900 more lines from " + site + " suppressed in 30.0 s</span>"));
    EXPECT_TRUE(FloodHas(file, "Net|Warning||499 more lines from " + site + " suppressed in 0.0 s</span>"));
    // A count line is drawn as the lines it stands for.
    const size_t count = file.find("19900 more lines");
    const size_t flood = file.find("CRC error in frame 0<");
    ASSERT_NE(count, std::string::npos);
    ASSERT_NE(flood, std::string::npos);
    EXPECT_EQ(file.substr(file.rfind("\r\n", count) + 2, 40), file.substr(file.rfind("\r\n", flood) + 2, 40));

    // Every real event is there, and the trace lines the settings asked for.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(FloodHas(file, "Net|Warning||link lost " + std::to_string(i) + "</span>")) << i;
        EXPECT_TRUE(FloodHas(file, "Bus|Warning||CRC error in frame " + std::to_string(2000 * i + 1000) + "</span>"))
            << i;
    }
    EXPECT_TRUE(FloodHas(file, "Bus|Error||module 7 stopped</span>"));
    EXPECT_EQ(CountOf(file, "Net|Debug||trace "), 300u);
    EXPECT_EQ(CountOf(file, "Net|Information||telegram "), 300u);

    // 20 500 flood lines would take over a megabyte.
    EXPECT_LT(file.size(), 60000u);
    EXPECT_EQ(file.substr(file.size() - 9), "</html>\r\n");
}

}  // namespace

}  // namespace FloodTests
