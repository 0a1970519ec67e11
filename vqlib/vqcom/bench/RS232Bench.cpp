// The serial port over a pseudo-terminal pair: 64 KiB each way, the delay from a byte's arrival
// at the port to its OnSerialData notification (median and 99th percentile), and the CPU time
// and wake-ups of the reader and writer threads over a quiet second.
//
// Run: build-*/bin/bench_vqcom_RS232Bench (a pty has no baud timing: the figures are those of
// the threads and the kernel, not of a line).
#include "vqlib/vqcom/RS232.h"

#include "platform/testing/PtyPair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr WORD kComPort = 240;
constexpr size_t k64KiB = 64 * 1024;

// Counts received bytes and stamps the arrival of each notification.
class CBenchPort : public RS232::CRS232 {
public:
    // Disconnects here, while the mutex, the condition variable and the overridden hooks still
    // exist. Left to the base destructor, a running port thread could call a hook after these
    // members are gone.
    ~CBenchPort() override { Disconnect(); }

    // The count is cumulative since the last Reset. The predicate is tested under the mutex before
    // sleeping, so bytes that arrived before the call still satisfy it; false means the bound
    // passed first.
    bool WaitReceived(size_t count, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, bound, [&] { return m_Received >= count; });
    }
    bool WaitTaken(int count, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, bound, [&] { return m_Taken >= count; });
    }
    // Call this only with no bytes in flight: a late arrival would count towards the next round.
    void Reset()
    {
        std::lock_guard lock(m_Mutex);
        m_Received = 0;
        m_Taken = 0;
    }
    Clock::time_point LastNotification()
    {
        std::lock_guard lock(m_Mutex);
        return m_LastNotification;
    }

protected:
    void OnSerialData(const Base::CByteBlock& data) override
    {
        // Stamped before taking the mutex, so that a wait for the lock does not count as delivery
        // delay.
        const auto now = Clock::now();
        {
            std::lock_guard lock(m_Mutex);
            m_Received += data.m_nLength;
            m_LastNotification = now;
        }
        m_Changed.notify_all();
    }
    // The writer thread calls this from GetDataFromFIFO with the writer's lock held, so it must
    // stay short. It counts blocks, not bytes: 8192 bytes queued at once are taken as eight blocks
    // of 1024.
    void OnWriterDataTaken() override
    {
        {
            std::lock_guard lock(m_Mutex);
            ++m_Taken;
        }
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    size_t m_Received = 0;
    int m_Taken = 0;
    Clock::time_point m_LastNotification;
};

// A connected port on a fresh pty pair.
struct CBenchLine {
    CBenchLine()
    {
        // The number must lead to the pty before Connect, because the reader thread opens the port
        // by number during that call.
        platform::SetComPortDevice(kComPort, pty.SlavePath());
        connected = port.Connect(kComPort, RS232::CRS232Enums::Baud115200) == RS232::CRS232Enums::ConnectSuccess;
    }
    ~CBenchLine()
    {
        port.Disconnect();
        platform::SetComPortDevice(kComPort, "");
    }
    // Declared before the port, so it is destroyed after it and the pty outlives the port's use of
    // it.
    kvtest::CPtyPair pty;
    CBenchPort port;
    bool connected = false;
};

void BM_PortToFarEnd64KiB(benchmark::State& state)
{
    CBenchLine line;
    if (!line.connected) {
        state.SkipWithError("connect failed");
        return;
    }
    const std::string bytes(k64KiB, 'x');
    for (auto _ : state) {
        // The far end must read while the port sends: 64 KiB is four times the output queue, so
        // without a reader the sending loop would stall.
        std::thread farEnd([&] { benchmark::DoNotOptimize(line.pty.ReadMaster(k64KiB, std::chrono::seconds(10))); });
        // The queue holds 16 KiB: offer 8 KiB pieces and wait for the writer when it is full.
        size_t sent = 0;
        while (sent < k64KiB) {
            // The offset moves only when a piece is accepted, so a refused piece is offered again
            // whole. Eight pieces of 8192 bytes end exactly at 65536.
            if (line.port.Send(reinterpret_cast<const BYTE*>(bytes.data() + sent), 8192))
                sent += 8192;
            else
                std::this_thread::yield();
        }
        // Joining inside the timed loop makes the measurement last until the far end has finished
        // reading, not merely until the last piece is queued.
        farEnd.join();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k64KiB));
}
// Wall time is used because the port's threads and the far end do much of the work, which the
// calling thread's CPU time would miss.
BENCHMARK(BM_PortToFarEnd64KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FarEndToPort64KiB(benchmark::State& state)
{
    CBenchLine line;
    if (!line.connected) {
        state.SkipWithError("connect failed");
        return;
    }
    const std::string bytes(k64KiB, 'y');
    for (auto _ : state) {
        line.port.Reset();
        line.pty.WriteMaster(bytes);
        if (!line.port.WaitReceived(k64KiB, std::chrono::seconds(10))) {
            state.SkipWithError("bytes missing");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * k64KiB));
}
BENCHMARK(BM_FarEndToPort64KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArrivalToNotification(benchmark::State& state)
{
    CBenchLine line;
    if (!line.connected) {
        state.SkipWithError("connect failed");
        return;
    }
    std::vector<double> samples;  // microseconds
    // Never reset, unlike in the throughput run: round n waits for the nth byte. With one byte in
    // flight at a time, the last notification belongs to the byte just written.
    size_t received = 0;
    for (auto _ : state) {
        const auto written = Clock::now();
        line.pty.WriteMaster("z");
        ++received;
        if (!line.port.WaitReceived(received, std::chrono::seconds(5))) {
            state.SkipWithError("byte missing");
            return;
        }
        samples.push_back(std::chrono::duration<double, std::micro>(line.port.LastNotification() - written).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2];
    // With 5000 sorted samples the index is 5000 * 99 / 100 = 4950, leaving 49 samples above it.
    state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
    state.counters["max_us"] = samples.back();
}
BENCHMARK(BM_ArrivalToNotification)->Iterations(5000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// CPU time (ns) and voluntary context switches of one thread of this process.
std::pair<long long, long long> ThreadUsage(DWORD tid)
{
    const std::string base = "/proc/self/task/" + std::to_string(tid);
    long long cpuNs = 0;
    long long wakeups = 0;
    std::ifstream(base + "/schedstat") >> cpuNs;
    std::ifstream status(base + "/status");
    // Matching at the start of the line keeps out the nonvoluntary counter, whose name contains
    // the same text.
    for (std::string text; std::getline(status, text);)
        if (text.starts_with("voluntary_ctxt_switches:"))
            wakeups = std::stoll(text.substr(text.find(':') + 1));
    return {cpuNs, wakeups};
}

void BM_QuietSecond(benchmark::State& state)
{
    CBenchLine line;
    if (!line.connected) {
        state.SkipWithError("connect failed");
        return;
    }
    const DWORD reader = line.port.GetReader().GetThreadID();
    const DWORD writer = line.port.GetWriter().GetThreadID();
    long long cpuNs = 0;
    long long wakeups = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // both threads settle in their waits
    for (auto _ : state) {
        const auto r0 = ThreadUsage(reader);
        const auto w0 = ThreadUsage(writer);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto r1 = ThreadUsage(reader);
        const auto w1 = ThreadUsage(writer);
        // Both counters run from the thread's start, so only differences count and the cost of
        // connecting drops out.
        cpuNs += (r1.first - r0.first) + (w1.first - w0.first);
        wakeups += (r1.second - r0.second) + (w1.second - w0.second);
    }
    // Nanoseconds become microseconds, averaged over rounds of one second: 30000 ns over two
    // rounds gives 15.
    state.counters["threads_cpu_us_per_s"] =
        static_cast<double>(cpuNs) / 1000.0 / static_cast<double>(state.iterations());
    state.counters["threads_wakeups_per_s"] = static_cast<double>(wakeups) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QuietSecond)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
