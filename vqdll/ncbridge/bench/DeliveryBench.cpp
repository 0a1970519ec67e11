// What the OPC client costs against the bare transport it rides on, with the simulated NC served
// in the same process on a Unix socket and the client connected in the caller's thread (the
// program's main thread, which pumps its messages as a user-interface thread does).
// - BM_SocketPingPong/<request>/<answer>: a length-prefixed frame of <request> bytes answered by
//   one of <answer> bytes between two threads over a Unix stream socket pair (the reference):
//   25/45 are the one-item synchronous read of an R8 item; 14034/9 is one data-change callback
//   frame of 500 R8 values (34 bytes of header and group data, 28 per value) answered by a bare
//   header.
// - BM_DeliveryLatency: 500 R8 items of one 100 ms OPCAsync group; per iteration the simulated NC
//   changes all 500 values and the time runs from the moment its ticker sends the group's change
//   callback to each item's OnItemChanged. Counters: p50/p99 over every value (us), the median
//   to the set's first item, and p50/p99/max of the whole change set (to its last item). The
//   iteration time is the change set's.
// - BM_GetSyncItem: COPCItem::GetSyncValue (COPCGroup::GetSyncItem, a device read of one R8
//   item), each followed by a 25/45 ping-pong; counters: the medians of both and their ratio.
// - BM_DeliveryAllocations: the heap allocations of the client side (every thread of the program
//   but the simulated NC's ticker) while change sets of 500 values are delivered, after a warm-up;
//   counter allocs_per_value, and the call sites printed to standard error.
#include "AllocationCount.h"

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/ncbridge/OPCItem.h"

#include "platform/core/Registry.h"
#include "platform/opc/simnc/SimNc.h"
#include "platform/testing/BenchStats.h"
#include "platform/testing/ReceiveExactly.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/bench/BenchUi.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using BenchClock = std::chrono::steady_clock;

constexpr int kBenchItems = 500;
constexpr DWORD kBenchRateMs = 100;
constexpr auto kBenchDeliveryBound = std::chrono::seconds(2);
constexpr int kBenchWarmUpSets = 20;
constexpr const char* kBenchSyncPath = "/Bench/Sync";

// The moment (steady clock, ns) the simulated NC last sent a change callback.
std::atomic<long long> g_BenchLastChange{0};

long long BenchNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(BenchClock::now().time_since_epoch()).count();
}

// ---- the bare transport ------------------------------------------------------------------------

bool BenchReadFrame(int fd, std::vector<char>& buffer)
{
    uint32_t length = 0;
    if (!kvtest::ReceiveExactly(fd, reinterpret_cast<char*>(&length), sizeof(length)) || length > buffer.size())
        return false;
    return kvtest::ReceiveExactly(fd, buffer.data(), length);
}

// A frame of `size` bytes in all: 4 bytes of length, then the rest.
bool BenchSendFrame(int fd, std::vector<char>& frame, size_t size)
{
    const uint32_t length = static_cast<uint32_t>(size - 4);
    std::memcpy(frame.data(), &length, sizeof(length));
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, frame.data() + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The reference: an echo thread on one end of a Unix stream socket pair answers each frame of
// `request` bytes with one of `answer` bytes.
class CBenchPingPong {
public:
    CBenchPingPong(size_t request, size_t answer)
        : m_Request(request), m_Answer(answer), m_Buffer(std::max(request, answer))
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_Fds) != 0) {
            m_Fds[0] = m_Fds[1] = -1;
            return;
        }
        m_Echo = std::thread([this] {
            std::vector<char> buffer(m_Buffer.size());
            while (BenchReadFrame(m_Fds[1], buffer) && BenchSendFrame(m_Fds[1], buffer, m_Answer)) {
            }
        });
    }
    ~CBenchPingPong()
    {
        if (m_Fds[0] < 0)
            return;
        ::shutdown(m_Fds[0], SHUT_RDWR);
        m_Echo.join();
        ::close(m_Fds[0]);
        ::close(m_Fds[1]);
    }
    CBenchPingPong(const CBenchPingPong&) = delete;
    CBenchPingPong& operator=(const CBenchPingPong&) = delete;

    bool RoundTrip()
    {
        return m_Fds[0] >= 0 && BenchSendFrame(m_Fds[0], m_Buffer, m_Request) && BenchReadFrame(m_Fds[0], m_Buffer);
    }

private:
    size_t m_Request;
    size_t m_Answer;
    std::vector<char> m_Buffer;
    int m_Fds[2];
    std::thread m_Echo;
};

constexpr size_t kBenchSyncRequestBytes = 25;
constexpr size_t kBenchSyncAnswerBytes = 45;

void BM_SocketPingPong(benchmark::State& state)
{
    const auto request = static_cast<size_t>(state.range(0));
    const auto answer = static_cast<size_t>(state.range(1));
    CBenchPingPong pingPong(request, answer);
    for (auto _ : state) {
        if (!pingPong.RoundTrip()) {
            state.SkipWithError("socket failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(request + answer));
}
BENCHMARK(BM_SocketPingPong)->Args({25, 45})->Args({14034, 9})->UseRealTime();

// ---- the client against the simulated NC ------------------------------------------------------

// One R8 value; remembers the last value and how long after the NC's change callback it came.
class CBenchItem : public COPCItem {
public:
    CBenchItem(COPCGroup* group, const char* path) : COPCItem(group, "CBenchItem", path, VT_R8) {}

    double m_Value = -1.0;
    long long m_LatencyNs = 0;
    int m_Changes = 0;

protected:
    void OnItemChanged(const COleVariant& value, const FILETIME&, WORD) override
    {
        m_LatencyNs = BenchNow() - g_BenchLastChange.load(std::memory_order_acquire);
        m_Value = value.vt == VT_R8 ? value.dblVal : -1.0;
        ++m_Changes;
    }
};

// The installation, the simulated NC under the selected connection's ProgID with the bench
// paths, and the process's connection, connected in the main thread.
class CNcbridgeBenchFixture {
public:
    bool Open()
    {
        m_pInstall = std::make_unique<kvtest::OdbcTestInstallation>();
        platform::SetRegistryFile(m_pInstall->Dir() / "registry.reg");
        CString error;
        if (!EnsureDefaultDatabases(&error)) {
            std::fprintf(stderr, "no databases: %s\n", error.GetString());
            return false;
        }
        COpcDatabase& opc = COpcDatabase::GetInstance();
        opc.AddRef("bench");
        const std::string progId = opc.GetSelectedOpcServer().GetString();
        opc.Release("bench");

        simnc::SimOptions options;
        options.progId = progId;
        options.machine = false;
        m_pNc = std::make_unique<simnc::SimNc>(options);
        m_pNc->SetChangeObserver([](DWORD) {
            ncbench::ExcludeThisThreadFromAllocationCount();  // the NC's side is not the client's
            g_BenchLastChange.store(BenchNow(), std::memory_order_release);
        });
        for (int i = 0; i < kBenchItems; ++i) {
            char path[32];
            std::snprintf(path, sizeof(path), "/Bench/Value%03d", i);
            m_Paths.emplace_back(path);
            m_pNc->Set(path, COleVariant(0.0));
        }
        m_pNc->Set(kBenchSyncPath, COleVariant(1.5));
        if (!m_pNc->Start(m_Dir / "nc.sock") || !m_pNc->Register()) {
            std::fprintf(stderr, "the simulated NC does not serve\n");
            return false;
        }
        m_pConnection = &COPCConnection::CreateInstance();
        m_pConnection->AddRef("bench");
        if (m_pConnection->Connect(progId.c_str(), 0) != 1) {
            std::fprintf(stderr, "no connection to %s\n", progId.c_str());
            return false;
        }
        m_pGroup = &m_pConnection->CreateGroup(kBenchRateMs, COPCGroup::OPCAsync);
        // The group lives while it has items: this one keeps it for the whole program.
        m_pSyncItem = std::make_unique<CBenchItem>(m_pGroup, kBenchSyncPath);
        if (!kvbench::PumpUntil([&] { return m_pSyncItem->m_Changes > 0; })) {
            std::fprintf(stderr, "the group's first item got no value\n");
            return false;
        }
        return true;
    }

    void Close()
    {
        m_pSyncItem.reset();
        if (m_pConnection != nullptr) {
            m_pConnection->Disconnect();
            m_pConnection->Release("bench");
        }
        m_pNc.reset();
        platform::SetRegistryFile("");
    }

    COPCGroup* Group() const { return m_pGroup; }
    CBenchItem& SyncItem() const { return *m_pSyncItem; }
    const std::vector<std::string>& Paths() const { return m_Paths; }

    // Sets every bench path to `value` (one change set, sent at the group's next due time).
    void ChangeAll(double value)
    {
        const COleVariant variant(value);
        for (const std::string& path : m_Paths)
            m_pNc->Set(path, variant);
    }

private:
    std::unique_ptr<kvtest::OdbcTestInstallation> m_pInstall;
    kvtest::TempDir m_Dir;
    std::unique_ptr<simnc::SimNc> m_pNc;
    std::vector<std::string> m_Paths;
    COPCConnection* m_pConnection = nullptr;
    COPCGroup* m_pGroup = nullptr;  // lives by m_pSyncItem
    std::unique_ptr<CBenchItem> m_pSyncItem;
};

CNcbridgeBenchFixture* g_pBenchFixture = nullptr;

std::vector<std::unique_ptr<CBenchItem>> BenchMakeItems()
{
    std::vector<std::unique_ptr<CBenchItem>> items;
    for (const std::string& path : g_pBenchFixture->Paths())
        items.push_back(std::make_unique<CBenchItem>(g_pBenchFixture->Group(), path.c_str()));
    return items;
}

bool BenchAllHave(const std::vector<std::unique_ptr<CBenchItem>>& items, double value)
{
    for (const auto& item : items)
        if (item->m_Value != value)
            return false;
    return true;
}

// The next change set, delivered to every item; false when it did not come within the bound.
bool BenchDeliverChangeSet(const std::vector<std::unique_ptr<CBenchItem>>& items, double value)
{
    g_pBenchFixture->ChangeAll(value);
    return kvbench::PumpUntil([&] { return BenchAllHave(items, value); }, kBenchDeliveryBound);
}

void BM_DeliveryLatency(benchmark::State& state)
{
    const auto items = BenchMakeItems();
    double value = 1.0;
    if (!BenchDeliverChangeSet(items, value)) {
        state.SkipWithError("no first values");
        return;
    }
    std::vector<double> valueMicros;
    std::vector<double> setMicros;
    std::vector<double> firstMicros;
    valueMicros.reserve(static_cast<size_t>(state.max_iterations) * kBenchItems);
    setMicros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        value += 1.0;
        if (!BenchDeliverChangeSet(items, value)) {
            state.SkipWithError("a change set did not arrive");
            break;
        }
        long long first = items.front()->m_LatencyNs;
        long long last = 0;
        for (const auto& item : items) {
            valueMicros.push_back(static_cast<double>(item->m_LatencyNs) / 1000.0);
            first = std::min(first, item->m_LatencyNs);
            last = std::max(last, item->m_LatencyNs);
        }
        firstMicros.push_back(static_cast<double>(first) / 1000.0);
        setMicros.push_back(static_cast<double>(last) / 1000.0);
        state.SetIterationTime(static_cast<double>(last) / 1e9);
    }
    state.counters["p50_us"] = kvbench::Percentile(valueMicros, 0.5);
    state.counters["p99_us"] = kvbench::Percentile(valueMicros, 0.99);
    state.counters["first_p50_us"] = kvbench::Percentile(firstMicros, 0.5);
    state.counters["set_p50_us"] = kvbench::Percentile(setMicros, 0.5);
    state.counters["set_p99_us"] = kvbench::Percentile(setMicros, 0.99);
    state.counters["set_max_us"] = kvbench::Percentile(setMicros, 1.0);
}
BENCHMARK(BM_DeliveryLatency)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each iteration reads once and then does one ping-pong of the read's bytes, so that both see the
// same machine; the iteration time is the read's.
void BM_GetSyncItem(benchmark::State& state)
{
    CBenchItem& item = g_pBenchFixture->SyncItem();
    CBenchPingPong pingPong(kBenchSyncRequestBytes, kBenchSyncAnswerBytes);
    std::vector<double> readMicros;
    std::vector<double> pingPongMicros;
    readMicros.reserve(static_cast<size_t>(state.max_iterations));
    pingPongMicros.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const BenchClock::time_point start = BenchClock::now();
        const COleVariant* read = item.GetSyncValue();
        const BenchClock::time_point readEnd = BenchClock::now();
        if (read == nullptr || !pingPong.RoundTrip()) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(read->dblVal);
        readMicros.push_back(kvbench::Micros(readEnd - start));
        pingPongMicros.push_back(kvbench::Micros(BenchClock::now() - readEnd));
        state.SetIterationTime(std::chrono::duration<double>(readEnd - start).count());
    }
    const double read = kvbench::Percentile(readMicros, 0.5);
    const double reference = kvbench::Percentile(pingPongMicros, 0.5);
    state.counters["read_p50_us"] = read;
    state.counters["ping_pong_p50_us"] = reference;
    state.counters["ratio_p50"] = reference > 0 ? read / reference : 0.0;
}
BENCHMARK(BM_GetSyncItem)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DeliveryAllocations(benchmark::State& state)
{
    const auto items = BenchMakeItems();
    double value = 1.0;
    for (int i = 0; i < kBenchWarmUpSets; ++i, value += 1.0) {
        if (!BenchDeliverChangeSet(items, value)) {
            state.SkipWithError("no warm-up values");
            return;
        }
    }
    long long counted = 0;
    benchmark::IterationCount window = 0;
    for (auto _ : state) {
        // The values are set in the NC (not the client's work) while nothing is in flight: the
        // last change set has been delivered and the next goes out at the group's next due time.
        g_pBenchFixture->ChangeAll(value);
        ncbench::StartAllocationCount();
        const bool delivered = kvbench::PumpUntil([&] { return BenchAllHave(items, value); }, kBenchDeliveryBound);
        ncbench::StopAllocationCount();
        counted += ncbench::AllocationCount();
        if (!delivered) {
            state.SkipWithError("a change set did not arrive");
            break;
        }
        value += 1.0;
        if (++window == state.max_iterations) {
            // The last window's call sites, for the reader.
            std::fprintf(stderr, "Allocations of the last change set (%lld):\n", ncbench::AllocationCount());
            for (const ncbench::AllocationSite& site : ncbench::AllocationSites()) {
                std::fprintf(stderr, "  %lld x\n", site.count);
                for (size_t f = 0; f < site.frames.size() && f < 12; ++f)
                    std::fprintf(stderr, "      %s\n", site.frames[f].c_str());
            }
        }
    }
    const double values = static_cast<double>(state.iterations()) * kBenchItems;
    state.counters["allocs"] = static_cast<double>(counted);
    state.counters["allocs_per_value"] = values > 0 ? static_cast<double>(counted) / values : 0.0;
    state.counters["allocs_per_change_set"] =
        state.iterations() > 0 ? static_cast<double>(counted) / static_cast<double>(state.iterations()) : 0.0;
}
BENCHMARK(BM_DeliveryAllocations)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_pBenchFixture);
}
