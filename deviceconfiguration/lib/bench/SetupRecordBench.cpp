// Setup-record collection for 16 simulated adapters on a private network namespace's loopback,
// after the 5000 ms search (outside the timing), beside a bare sendto/recvfrom round trip of the
// same 00 00 00 F8 / F9 exchange with the same simadapter program. Both figures are per pass over
// all 16 adapters; the finder's pass goes through the asynchronous sockets and the message loop
// as the configurators' does.
#include "deviceconfiguration/lib/XPort.h"

#include "SimAdapterProcess.h"
#include "platform/testing/NetNamespace.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/testing/loop/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace SetupRecordBench {

namespace {

using namespace std::chrono_literals;

// Sets the adapters started, the number the search must find and the items counted per pass. A
// search lists at most kMaxAdaptersPerSearch (64) adapters, so a larger value here makes the size
// check in Setup fail.
constexpr int kBenchAdapters = 16;

std::vector<std::string> BenchAdapterArguments()
{
    std::vector<std::string> arguments{"--quiet"};
    for (int i = 0; i < kBenchAdapters; ++i) {
        char row[96];
        std::snprintf(row, sizeof(row), "00-20-4A-00-10-%02X/X7/127.0.0.%d/%d/KVQ-X7MOD-%04d", i + 1, 101 + i,
                      10001 + i, i + 1);
        arguments.push_back("--adapter");
        arguments.push_back(row);
    }
    return arguments;
}

// Turns the finder's callbacks into flags that the benchmark's pumping loop polls. The setup
// record itself is not kept, as only the time until its arrival matters.
class CBenchFinder : public Lantronix::CXPort {
public:
    void OnAdaptersFound(Base::CAKArray<Lantronix::CAdapterInformation>& adapters) override
    {
        m_Found = adapters;
        m_Searched = true;
    }
    // Sets m_Answered whatever ok says, so the wait ends on a reported failure too; m_Ok then
    // tells the two apart.
    void OnQuerySetupRecord(int ok, Lantronix::CConfiguration*, const Base::CIPAddress&) override
    {
        m_Answered = true;
        m_Ok = ok != 0;
        // Wakes the pumping loop at once (a socket notification alone does not end its wait).
        ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }
    Base::CAKArray<Lantronix::CAdapterInformation> m_Found;
    bool m_Searched = false;
    bool m_Answered = false;
    bool m_Ok = false;
};

// The simulated adapters and the finder after its search, shared by both benchmarks.
struct BenchSetup {
    // Declared before the finder and therefore destroyed after it, so the adapters are still
    // running while the finder closes.
    std::unique_ptr<kvtest::SimAdapterProcess> sim;
    std::unique_ptr<CBenchFinder> finder;
    std::string error;
};

// Runs once, on the first call from whichever benchmark comes first, which keeps the search out of
// the timed loops. A failure stays in error and is not retried; both benchmarks then skip with
// that text.
BenchSetup& Setup()
{
    static BenchSetup setup = [] {
        BenchSetup made;
        // Has to come before the simulator starts, so that the simulator runs inside the private
        // network.
        made.error = kvtest::EnterPrivateNetwork();
        if (!made.error.empty())
            return made;
        made.sim = std::make_unique<kvtest::SimAdapterProcess>(BenchAdapterArguments());
        if (!made.sim->WaitReady()) {
            made.error = "simadapter did not start";
            return made;
        }
        made.finder = std::make_unique<CBenchFinder>();
        // The 8000 ms bound leaves 3000 ms beyond the 5000 ms search. The exact count matters
        // because a pass is reported as kBenchAdapters items.
        if (!made.finder->FindAdapters() || !kvtest::PumpUntil([&] { return made.finder->m_Searched; }, 8000ms) ||
            made.finder->m_Found.GetSize() != kBenchAdapters)
            made.error = "the search did not find the 16 adapters";
        return made;
    }();
    return setup;
}

// Queries the found adapters strictly one after another, each waiting for its answer, so one
// iteration is 16 complete round trips through the message loop.
void BM_SetupRecordCollection(benchmark::State& state)
{
    BenchSetup& setup = Setup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    CBenchFinder& finder = *setup.finder;
    for (auto _ : state) {
        for (INT_PTR i = 0; i < finder.m_Found.GetSize(); ++i) {
            // Cleared before each query; left set from the previous adapter, it would end the next
            // wait at once.
            finder.m_Answered = false;
            // The 3000 ms bound is longer than the finder's own answer timeout of 2500 ms, so the
            // finder can report a silent adapter before the pump gives up.
            if (!finder.QueryConfiguration(finder.m_Found[i]) ||
                !kvtest::PumpUntil([&] { return finder.m_Answered; }, 3000ms) || !finder.m_Ok) {
                state.SkipWithError("a setup-record query failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchAdapters);
}

// The baseline: the same 16 exchanges in the same order over one blocking socket, without message
// loop or timers.
void BM_BareF8F9RoundTrip(benchmark::State& state)
{
    BenchSetup& setup = Setup();
    if (!setup.error.empty()) {
        state.SkipWithError(setup.error.c_str());
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so bind lets the system pick a free one.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    const unsigned char query[4] = {0, 0, 0, 0xF8};
    unsigned char answer[2048];
    for (auto _ : state) {
        for (int i = 0; i < kBenchAdapters; ++i) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(30718);
            to.sin_addr.s_addr = htonl(0x7F000000u | static_cast<uint32_t>(101 + i));
            ::sendto(fd, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
            pollfd ready{fd, POLLIN, 0};
            // A full answer is 124 bytes, the 4-byte header and the 120-byte setup record. The
            // larger buffer keeps a longer datagram from being cut to a length that would pass.
            if (::poll(&ready, 1, 3000) != 1 || ::recv(fd, answer, sizeof(answer), 0) != 124) {
                state.SkipWithError("no F9 answer");
                ::close(fd);
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchAdapters);
    ::close(fd);
}

// Wall-clock time is measured because much of a pass is spent waiting for the simulator process,
// which this thread's CPU time would not show.
BENCHMARK(BM_SetupRecordCollection)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareF8F9RoundTrip)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace SetupRecordBench

BENCHMARK_MAIN();
