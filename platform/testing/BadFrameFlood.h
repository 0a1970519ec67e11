// The driver of the bad-frame flood benchmarks: a hostile peer's frames with a broken check
// arrive at a steady rate for a span of wall-clock time on the layer's fixed test clock (advanced
// step by step, so 200 s take a fraction of a second), a few other warnings of the same log
// fall into the flood, and the counters say how large the HTML log file is afterwards, how many
// bad frames it reports, whether the other warnings are still in it and how many lines give the
// count of reports left out. A family's benchmark gives only its own part: its receiver, what
// one step feeds it, its warning and report texts (BadFrameFloodFamily).
//
// Also the private installation a benchmark logs into (BadFrameLogRoot). Benchmark thread only;
// the benchmark program owns everything.
#pragma once

#include "platform/core/Environment.h"
#include "platform/core/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace kvbench {

// The installation root the benchmark's log component writes into: a private temporary folder
// with "ctrl" (and the program file that marks the root) and "log", named by the environment;
// removed with this object.
class BadFrameLogRoot {
public:
    explicit BadFrameLogRoot(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "_XXXXXX";
        if (const char* folder = ::mkdtemp(pattern.data()); folder != nullptr)
            m_root = folder;
        if (m_root.empty())
            return;
        std::filesystem::create_directories(m_root / "ctrl");
        std::filesystem::create_directories(m_root / "log");
        std::ofstream(m_root / "ctrl" / "cockpit").put('\n');
        platform::SetEnv("KORVEL_ROOT_DIR", m_root.string());
        platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
    }
    ~BadFrameLogRoot()
    {
        std::error_code ignored;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ignored);
    }
    BadFrameLogRoot(const BadFrameLogRoot&) = delete;
    BadFrameLogRoot& operator=(const BadFrameLogRoot&) = delete;

    bool IsMade() const { return !m_root.empty(); }
    // The HTML log file of the application `applicationName` ("log_<name with _ for blanks>.htm").
    std::filesystem::path LogFile(std::string applicationName) const
    {
        for (char& c : applicationName)
            c = c == ' ' ? '_' : c;
        return m_root / "log" / ("log_" + applicationName + ".htm");
    }

private:
    std::filesystem::path m_root;
};

// What a family of the bus gives the flood. The receiver of each run is made after the clock is
// fixed (its time-outs then start on the fixed clock) and lives for that run.
struct BadFrameFloodFamily {
    std::filesystem::path logFile;
    int seconds = 200;                   // wall-clock span of the flood
    int stepsPerSecond = 0;              // reads (or frames) the peer's bytes arrive in, per second
    int framesPerStep = 1;               // bad frames in one step
    int otherWarnings = 10;              // spread evenly over the flood
    std::string reportText;              // a part of the log's line for one bad frame
    std::string warningText;             // a part of the other warnings' lines
    std::function<void()> resetLog;      // empties the log file
    std::function<void()> beginRun;      // makes the run's receiver
    std::function<void()> feedStep;      // one step of bad frames to it
    std::function<void(int step)> warn;  // one other warning
    std::function<void()> endRun;        // drops the receiver and logs an error line, which
                                         // hands everything before it to the file
};

inline std::string ReadWholeLog(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline size_t CountInLog(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// One flood per iteration; the counters of the last one.
inline void RunBadFrameFlood(benchmark::State& state, const BadFrameFloodFamily& family)
{
    size_t bytes = 0;
    size_t kept = 0;
    size_t reported = 0;
    size_t counts = 0;
    const int steps = family.seconds * family.stepsPerSecond;
    const int warningEvery = steps / family.otherWarnings;
    for (auto _ : state) {
        family.resetLog();
        SYSTEMTIME start{};
        start.wYear = 2026;
        start.wMonth = 3;
        start.wDay = 2;
        start.wHour = 10;
        platform::ScopedFixedTime clock(start);
        family.beginRun();
        for (int i = 0; i < steps; ++i) {
            family.feedStep();
            clock.Advance(std::chrono::milliseconds(1000 / family.stepsPerSecond));
            if (i % warningEvery == warningEvery / 2)
                family.warn(i);
        }
        family.endRun();
        const std::string file = ReadWholeLog(family.logFile);
        bytes = file.size();
        kept = CountInLog(file, family.warningText);
        reported = CountInLog(file, family.reportText);
        counts = CountInLog(file, " suppressed in ");
    }
    state.counters["log_bytes"] = static_cast<double>(bytes);
    state.counters["frames"] = static_cast<double>(steps) * family.framesPerStep;
    state.counters["frames_in_log"] = static_cast<double>(reported);
    state.counters["other_warnings_kept"] = static_cast<double>(kept);
    state.counters["suppressed_counts"] = static_cast<double>(counts);
}

}  // namespace kvbench
