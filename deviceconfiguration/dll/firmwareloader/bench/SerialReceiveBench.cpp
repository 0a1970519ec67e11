// Received bytes of the flasher's COM-port transport: one message per byte from the serial
// reader thread to the transport's window, then OnDataReceived of the owner. Measured beside a
// plain read() of the same kind of pseudo-terminal stream in the same program, the yardstick of
// what the kernel and the pty deliver. The line itself runs at 57600 baud, 5760 bytes/s; the
// transport must pass bytes on well above that (ten times is the target).
//
// Run: build-*/bin/bench_firmwareloader_serial_receive (a pty has no baud timing: the figures
// are those of the threads, the message core and the kernel, not of a line).
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/PtyPair.h"
#include "platform/testing/loop/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr unsigned kBenchComPort = 233;
constexpr size_t kBenchStream = 64 * 1024;  // bytes per iteration
constexpr auto kBenchBound = std::chrono::seconds(60);

// Counts what the transport hands on.
class CCountingOwner : public Flash::CIFFromCommunication {
public:
    void OnConnectionEstablished(int success) override { connected = success != 0; }
    void OnDataReceived(Base::CDataBuffer data) override { received += data.m_nLength; }
    void OnCommunicationInterrupted() override {}
    void OnCommunicationResumed() override {}
    void OnCommunicationError() override {}

    bool connected = false;
    size_t received = 0;
};

bool WriteAllTo(int fd, const std::vector<BYTE>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::vector<BYTE> BenchStream()
{
    std::vector<BYTE> bytes(kBenchStream);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<BYTE>(i * 31);
    return bytes;
}

// The transport: bytes written into the pty's master reach the owner as one message each.
void BM_SerialTransportToOwner(benchmark::State& state)
{
    kvtest::CPtyPair pty;
    platform::SetComPortDevice(kBenchComPort, pty.SlavePath());
    CCountingOwner owner;
    Flash::CSerialCommunication transport(&owner);
    if (!transport.Connect(std::to_string(kBenchComPort).c_str()) || !owner.connected) {
        state.SkipWithError("the transport did not connect");
        return;
    }
    const std::vector<BYTE> stream = BenchStream();
    for (auto _ : state) {
        owner.received = 0;
        std::thread writer([&] { WriteAllTo(pty.Master(), stream); });
        const bool all = kvtest::PumpUntil([&] { return owner.received >= stream.size(); }, kBenchBound);
        writer.join();
        if (!all) {
            state.SkipWithError("not every byte arrived");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    transport.Disconnect();
    platform::SetComPortDevice(kBenchComPort, "");
}
BENCHMARK(BM_SerialTransportToOwner)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the same stream read from the pty's slave with read().
void BM_RawPtyRead(benchmark::State& state)
{
    kvtest::CPtyPair pty;
    const std::vector<BYTE> stream = BenchStream();
    std::vector<BYTE> buffer(4096);
    for (auto _ : state) {
        std::thread writer([&] { WriteAllTo(pty.Master(), stream); });
        size_t got = 0;
        while (got < stream.size()) {
            const ssize_t n = ::read(pty.Slave(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        writer.join();
        if (got < stream.size()) {
            state.SkipWithError("the stream ended early");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_RawPtyRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
