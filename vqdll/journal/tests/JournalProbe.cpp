// journal_probe: a program that logs through libjournal.so as the system's programs do, one
// scenario per run, for the journal tests. The log control is one per process and writes its
// footer when the library unloads, so every scenario gets a process of its own.
//
//   journal_probe <scenario> <work folder> [name]
//
// The installation root comes from KORVEL_ROOT_DIR. KV_PROBE_CLOCK="yyyy-mm-dd hh:mm:ss.mmm"
// fixes the wall clock (local time). Debugger output is appended to <work>/debug.txt; facts the
// test checks are written to <work>/facts.txt as "key=value" lines. Exit code 0 on success.
#include "platform/core/DebugOutput.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
#include "platform/testing/Wait.h"
#include "vqdll/journal/LogMacros.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string g_work;
platform::ScopedFixedTime* g_clock = nullptr;  // the fixed clock of KV_PROBE_CLOCK, when given
std::map<std::string, std::string> g_facts;

void Fact(const std::string& key, const std::string& value)
{
    g_facts[key] = value;
}

void Fact(const std::string& key, unsigned long long value)
{
    g_facts[key] = std::to_string(value);
}

void WriteFacts()
{
    std::ofstream out(g_work + "/facts.txt", std::ios::trunc);
    for (const auto& [key, value] : g_facts)
        out << key << '=' << value << '\n';
}

bool FileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

std::optional<platform::ScopedFixedTime> FixedClockFromEnvironment()
{
    const char* text = std::getenv("KV_PROBE_CLOCK");
    if (text == nullptr)
        return std::nullopt;
    SYSTEMTIME local{};
    unsigned year, month, day, hour, minute, second, ms;
    if (std::sscanf(text, "%u-%u-%u %u:%u:%u.%u", &year, &month, &day, &hour, &minute, &second, &ms) != 7)
        return std::nullopt;
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    local.wMilliseconds = static_cast<WORD>(ms);
    return platform::ScopedFixedTime::FromLocal(local);
}

// The bytes the dump scenarios show: printable and non-printable ones.
const unsigned char kDumpBytes[16] = {'A', 'B', 0x00, 'z', 0x7F, '0', '1', 0xFF,
                                      ' ', '~', '<',  '&', 0x10, 'q', 'r', 's'};

#define LOGLEVEL_INTERFACE LOG_LEVEL_ARGS(0x4000u, "Interface")

// An "Information" line that is a kind of its own (its own line number n): the log control
// holds back lines that repeat from one call site, and the scenarios that write many lines are
// about threads, sizes and settings, not about floods.
#define PROBE_LINE_OF_ITS_OWN(log, n, ...)                                                                             \
    do {                                                                                                               \
        if ((log) != nullptr)                                                                                          \
            (log)->Log(__FILE__, 100000u + static_cast<DWORD>(n), __func__, kLogLevelInformation, "Information",       \
                       __VA_ARGS__);                                                                                   \
    } while (0)

// --- scenarios ------------------------------------------------------------------------------

int Layout(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    net.AddLevelDescription(LOGLEVEL_INTERFACE, 0x707070u);
    LOG_MSG(log, LOGLEVEL_ERROR, "disk <full> & %s", "more");
    LOG_MSG(log, LOGLEVEL_WARNING, "warning %d", 2);
    LOG_ID(log, LOGLEVEL_INFO, "ID42", "information");
    LOG_MSG(log, LOGLEVEL_SUCCESS, "success");
    LOG_MSG(log, LOGLEVEL_DEBUG, "hidden debug");
    LOG_MSG(log, LOGLEVEL_INTERFACE, "hidden interface");
    LOG_DUMP(log, LOGLEVEL_INFO, kDumpBytes, 4, nullptr);
    LOG_DUMP(log, LOGLEVEL_INFO, kDumpBytes, 16, "frame %d", 7);
    net.LogSetMasterLevel(0x800Fu);
    if (!kvtest::WaitUntil([&] { return (log->GetLevel() & kLogLevelDebug) != 0; }, std::chrono::seconds(10),
                           std::chrono::milliseconds(10)))
        return 2;
    LOG_MSG(log, LOGLEVEL_DEBUG, "debug after level change");
    char address[32];
    std::snprintf(address, sizeof address, "%016" PRIXPTR, reinterpret_cast<uintptr_t>(kDumpBytes));
    Fact("dump", address);
    Fact("tid", GetCurrentThreadId());
    return 0;
}

int Threads(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    constexpr int kThreads = 8;
    constexpr int kLines = 2000;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                PROBE_LINE_OF_ITS_OWN(log, i, "thread %d line %04d %s", t, i,
                                      "abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz");
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return 0;
}

int Truncate(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    for (int i = 0; i < 1000; ++i)
        PROBE_LINE_OF_ITS_OWN(log, i, "line %04d %s", i, std::string(80, 'x').c_str());
    return 0;
}

// Logs a heartbeat until the test creates <work>/stop (at most 30 s); the fact "stop_ms" is how
// long the last component took to end (its settings watcher included).
int Watch(const std::string& name)
{
    CLogComponent* log = nullptr;
    std::chrono::steady_clock::time_point stopping;
    {
        CLogComponent net("Net", &log);
        net.SetApplicationName(name.c_str(), 1);
        int beat = 0;
        const bool stopped = kvtest::WaitUntil([] { return FileExists(g_work + "/stop"); }, std::chrono::seconds(30),
                                               [&](std::chrono::milliseconds) {
                                                   PROBE_LINE_OF_ITS_OWN(log, beat, "beat %d", beat);
                                                   LOG_MSG(log, LOGLEVEL_DEBUG, "debug beat %d", beat);
                                                   ++beat;
                                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                               });
        if (!stopped)
            return 3;
        stopping = std::chrono::steady_clock::now();
    }  // the last component ends here
    Fact("stop_ms", static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        std::chrono::steady_clock::now() - stopping)
                                                        .count()));
    return 0;
}

int Settings(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    net.AddLevelDescription(LOGLEVEL_INTERFACE, 0x707070u);
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%X", log->GetLevel());
    Fact("mask", mask);
    Fact("stop", static_cast<unsigned long long>(net.LogStopOnAssert()));
    Fact("missing", net.LogGetSetting("Missing", 5u));
    Fact("greeting", std::string(net.LogGetSetting("Greeting", "hello")));
    net.LogSetSetting("Count", 12u);
    net.LogSetSetting("Name", "abc");
    Fact("count", net.LogGetSetting("Count", 0u));
    Fact("name", std::string(net.LogGetSetting("Name", "")));
    Fact("filename", std::string(net.LogGetFilename()));
    net.LogSetMasterLevel(0x8000800Fu);
    return 0;
}

class CProbeSink : public CLogInterface {
public:
    void OnLogError() override { ++errors; }
    void OnLogEvent(CString& time, DWORD level, CString& levelName, CString& message) override
    {
        events.push_back(std::string(time) + "|" + std::to_string(level) + "|" + std::string(levelName) + "|" +
                         std::string(message));
    }
    int errors = 0;
    std::vector<std::string> events;
};

void FunctionForLogFunc(CLogComponent* log)
{
    LOG_FUNC(log, LOGLEVEL_INFO, "func %s", "text");
    Fact("funcline", static_cast<unsigned long long>(__LINE__ - 1));
}

int Behaviour(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    Fact("fresh", log->GetLevel());
    net.SetApplicationName(name.c_str(), 1);
    CProbeSink sink;
    net.SetLogInterface(&sink);

    LOG_MSG(log, LOGLEVEL_DEBUG, "debug dropped");
    CLogComponent::OldWriteLoggingInfo(__FILE__, __LINE__, __func__, 0, "old zero");
    CLogComponent::OldWriteLoggingInfo(__FILE__, __LINE__, __func__, 16, "old sixteen");
    net.Log(__FILE__, __LINE__, __func__, 0, "None", "component zero");
    FunctionForLogFunc(log);
    LOG_ID(log, LOGLEVEL_INFO, 4294967295u, "minus one");
    LOG_ID(log, LOGLEVEL_INFO, 42u, "forty two");

    net.LogAssert(LOGLEVEL_DEBUG, "hidden", "assert at debug");
    net.LogAssert(LOGLEVEL_ERROR, "count > 0", "count is %d", 0);
    Fact("assertline", static_cast<unsigned long long>(__LINE__ - 1));

    net.LogStartLine();
    LOG_MSG(log, LOGLEVEL_INFO, "a");
    LOG_MSG(log, LOGLEVEL_WARNING, "b");
    net.Log(LOGLEVEL_DEBUG, "c");
    net.LogEndLine(__FILE__, __LINE__, __func__);
    net.LogStartLine();
    net.LogEndLine(__FILE__, __LINE__, __func__);

    LOG_MSG(log, LOGLEVEL_INFO, "%s", std::string(200, 'm').c_str());
    LOG_MSG(log, LOGLEVEL_INFO, "%s", std::string(100000, 'n').c_str());

    net.LogStartBlock();
    net.LogStartBlock();
    LOG_MSG(log, LOGLEVEL_INFO, "in two blocks");
    net.LogEndBlock();
    net.LogEndBlock();

    for (int i = 0; i < 11; ++i)
        net.LogStartBlock();
    Sleep(30);
    net.LogEndBlock();
    Fact("block11", net.LogGetLastBlockDuration());
    for (int i = 0; i < 10; ++i)
        net.LogEndBlock();
    for (int i = 0; i < 19; ++i)
        net.LogStartBlock();
    Fact("block19", net.LogGetLastBlockDuration());
    for (int i = 0; i < 19; ++i)
        net.LogEndBlock();

    LOG_EVENT(log, LOGLEVEL_DEBUG, "event %d", 5);
    Fact("errors", static_cast<unsigned long long>(sink.errors));
    Fact("events", static_cast<unsigned long long>(sink.events.size()));
    Fact("event", sink.events.empty() ? std::string() : sink.events.front());
    net.SetLogInterface(nullptr);
    return 0;
}

int Detect()
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    LOG_MSG(log, LOGLEVEL_INFO, "first line without a name");
    LOG_MSG(log, LOGLEVEL_INFO, "second line");
    return 0;
}

int Twice()
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName("First", 1);
    LOG_MSG(log, LOGLEVEL_INFO, "line one");
    net.SetApplicationName("Second", 1);
    LOG_MSG(log, LOGLEVEL_INFO, "line two");
    return 0;
}

// The process forks while another thread is inside the log control (held in the event sink);
// the child writes a line through a component of its own and ends. Fact "child": "ended" or
// "hung" (not ended within 20 s, then killed).
class CHoldingSink : public CLogInterface {
public:
    void OnLogError() override {}
    void OnLogEvent(CString&, DWORD, CString&, CString&) override
    {
        inside.store(true);
        kvtest::WaitUntil([&] { return release.load(); }, std::chrono::milliseconds(300));
    }
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
};

int Fork(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    CLogComponent* childLog = nullptr;
    CLogComponent child("Child", &childLog);
    net.SetApplicationName(name.c_str(), 1);
    CHoldingSink sink;
    net.SetLogInterface(&sink);
    std::thread holder([&] { net.LogEvent(LOGLEVEL_INFO, "held event"); });
    if (!kvtest::WaitUntil([&] { return sink.inside.load(); }, std::chrono::seconds(20))) {
        holder.join();
        return 1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        LOG_MSG(childLog, LOGLEVEL_INFO, "line of the child");
        ::_exit(0);
    }
    sink.release.store(true);
    holder.join();
    int status = 0;
    const bool ended =
        pid > 0 && kvtest::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20));
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    Fact("child", ended ? "ended" : "hung");
    net.SetLogInterface(nullptr);
    return 0;
}

// Formats that reach the log call at run time (from a text table or a setting), not from the
// compiler's sight: they are checked before use.
int Formats(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    const std::string formats[] = {"count %n done", "%s%n", "value %I64d", "plain %d%%", "%"};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    net.Log(LOGLEVEL_INFO, formats[0].c_str());
    net.Log(LOGLEVEL_INFO, formats[1].c_str(), "text");
    net.Log(LOGLEVEL_INFO, formats[2].c_str(), 12345678901LL);
    net.Log(LOGLEVEL_INFO, formats[3].c_str(), 42);
    LOG_ID(log, LOGLEVEL_INFO, "ID7", formats[4].c_str());
#pragma GCC diagnostic pop
    return 0;
}

// Reset of the log file, and output to the debugger only (from a settings file the test wrote).
int Reset(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    LOG_MSG(log, LOGLEVEL_INFO, "before reset");
    net.LogResetLogFile();
    LOG_MSG(log, LOGLEVEL_INFO, "after reset");
    return 0;
}

// One line that names the process; fact "pid".
int Start(const std::string& name)
{
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    net.SetApplicationName(name.c_str(), 1);
    LOG_MSG(log, LOGLEVEL_INFO, "the run of process %d", static_cast<int>(::getpid()));
    Fact("pid", static_cast<unsigned long long>(::getpid()));
    return 0;
}

// One warning of a peer's bad frames; returns the line of the log call.
DWORD FloodLine(CLogComponent* log, int frame)
{
    LOG_ID(log, LOGLEVEL_WARNING, "peer", "CRC error in frame %d", frame);
    return static_cast<DWORD>(__LINE__ - 1);
}

// A peer's flood of one warning (20 000 lines) among real events: another warning of the same
// component, the same text from another component, an error. 30 s later (on the fixed clock)
// the flood comes back with 500 more lines. Then 300 trace lines from one call site ("Debug",
// when the test's settings switch it on).
int Flood(const std::string& name)
{
    if (g_clock == nullptr)
        return 2;
    CLogComponent* log = nullptr;
    CLogComponent net("Net", &log);
    CLogComponent* bus = nullptr;
    CLogComponent busComponent("Bus", &bus);
    net.SetApplicationName(name.c_str(), 1);
    Fact("floodline", FloodLine(log, 0));
    for (int i = 1; i < 20000; ++i) {
        FloodLine(log, i);
        if (i % 2000 == 1000) {
            LOG_MSG(log, LOGLEVEL_WARNING, "link lost %d", i / 2000);
            LOG_MSG(bus, LOGLEVEL_WARNING, "CRC error in frame %d", i);
        }
    }
    LOG_MSG(bus, LOGLEVEL_ERROR, "module 7 stopped");
    g_clock->Advance(std::chrono::seconds(30));
    for (int i = 20000; i < 20500; ++i)
        FloodLine(log, i);
    for (int i = 0; i < 300; ++i)
        LOG_MSG(log, LOGLEVEL_DEBUG, "trace %d", i);
    // What the operator asked to see: every line, though all come from one call site.
    for (int i = 0; i < 300; ++i)
        log->LogRequested(LOGLEVEL_INFO, "telegram %d", i);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: journal_probe <scenario> <work folder> [name]\n");
        return 64;
    }
    const std::string scenario = argv[1];
    g_work = argv[2];
    const std::string name = argc > 3 ? argv[3] : "Probe";
    auto clock = FixedClockFromEnvironment();
    g_clock = clock ? &*clock : nullptr;

    std::shared_ptr<std::FILE> debug(std::fopen((g_work + "/debug.txt").c_str(), "a"), [](std::FILE* file) {
        if (file != nullptr)
            std::fclose(file);
    });
    platform::SetDebugOutputSink([debug](const char* text) {
        if (debug) {
            std::fputs(text, debug.get());
            std::fflush(debug.get());
        }
    });

    int result = 64;
    if (scenario == "layout")
        result = Layout(name);
    else if (scenario == "threads")
        result = Threads(name);
    else if (scenario == "truncate")
        result = Truncate(name);
    else if (scenario == "watch")
        result = Watch(name);
    else if (scenario == "settings")
        result = Settings(name);
    else if (scenario == "behaviour")
        result = Behaviour(name);
    else if (scenario == "detect")
        result = Detect();
    else if (scenario == "twice")
        result = Twice();
    else if (scenario == "reset")
        result = Reset(name);
    else if (scenario == "formats")
        result = Formats(name);
    else if (scenario == "flood")
        result = Flood(name);
    else if (scenario == "fork")
        result = Fork(name);
    else if (scenario == "start")
        result = Start(name);
    WriteFacts();
    return result;
}
