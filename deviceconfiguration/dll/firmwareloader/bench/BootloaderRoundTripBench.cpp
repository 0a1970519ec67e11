// One bootloader program packet there and back, beside a bare TCP echo of the same bytes, in one
// binary on the same loopback:
//   BM_BootloaderPacketRoundTrip  a 524-byte program packet framed by the library (605 bytes),
//                                 sent through the library's TCP transport, checked and answered
//                                 by the simulated module in bootloader mode, the answer decoded
//                                 by the library's frame decoder on the transport's thread loop;
//   BM_TcpEcho605                 605 bytes written to a plain echo thread and read back whole.
// The first must stay within twice the second: a stop-and-wait transfer of 512 KiB (1024 packets)
// then needs about 2048 echo times, far inside the 45000 ms the programming state allows.
#include "SimBootloader.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"
#include "deviceconfiguration/dll/firmwareloader/SocketCommunication.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"

#include <benchmark/benchmark.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr DWORD kPacketLength = 524;
constexpr DWORD kFrameLength = 605;
constexpr int kBatch = 64;  // round trips per iteration (32 KiB of image)

// The owner of the library's transport, driving the transfer as the updater does: stop and wait,
// the next program packet sent from the notification that brought the last answer. The message
// loop is woken (a posted thread message) only when a batch of packets is through.
class CBenchOwner : public Flash::CIFFromCommunication {
public:
    void OnConnectionEstablished(int success) override
    {
        connected = success != 0 ? 1 : -1;
        WakeLoop();
    }
    void OnDataReceived(Base::CDataBuffer data) override { decoder.PutBytes(data.m_pData, data.m_nLength); }
    void OnCommunicationInterrupted() override {}
    void OnCommunicationResumed() override {}
    void OnCommunicationError() override {}

    // Sends `count` program packets, each after the answer to the one before; the loop runs until
    // the last answer is in.
    void RunBatch(int count)
    {
        m_left = count;
        SendNext();
        MSG msg{};
        while (m_left > 0 && ::GetMessage(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessage(&msg);
    }
    // One erase and its answer; the image starts again at the flash base.
    void Erase()
    {
        const BYTE erase[] = {2, 0, 4, 0};
        m_left = 1;
        m_bErasing = true;
        Send(erase, sizeof erase);
        MSG msg{};
        while (m_left > 0 && ::GetMessage(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessage(&msg);
        m_bErasing = false;
        m_offset = 0;
    }

    Flash::CSocketCommunication* transport = nullptr;
    int connected = 0;     // 1 connected, -1 failed
    bool refused = false;  // the module answered a packet with an error status

private:
    static void WakeLoop() { ::PostThreadMessage(::GetCurrentThreadId(), WM_APP, 0, 0); }

    void Send(const BYTE* packet, DWORD length)
    {
        const DWORD frameLength = Flash::EncodeBootloaderFrame(packet, length, m_frame);
        transport->SendData(Base::CDataBuffer{m_frame, frameLength});
    }
    void SendNext()
    {
        BYTE packet[kPacketLength];
        std::memset(packet, 0xFF, sizeof packet);
        const DWORD header[3] = {8u | (kPacketLength << 16), 512, simmodule::kSimBootFlashBase + m_offset};
        std::memcpy(packet, header, sizeof header);
        for (DWORD i = 0; i < 512; ++i)
            packet[12 + i] = static_cast<BYTE>(i * 3);
        m_offset += 512;
        Send(packet, kPacketLength);
    }
    void OnAnswer(const BYTE* payload, DWORD length)
    {
        DWORD status = 0;
        if (length >= 8)
            std::memcpy(&status, payload + 4, sizeof status);
        refused = refused || status != 0;
        if (--m_left > 0 && !m_bErasing)
            SendNext();
        else
            WakeLoop();
    }

    int m_left = 0;  // answers still awaited in this batch
    bool m_bErasing = false;
    DWORD m_offset = 0;  // image bytes sent since the last erase
    BYTE m_frame[Flash::kBootloaderFrameBufferSize];

public:
    Flash::CFrameDecoder decoder{[this](const BYTE* payload, DWORD length) { OnAnswer(payload, length); }};
};

void BM_BootloaderPacketRoundTrip(benchmark::State& state)
{
    simmodule::CSimModule sim{{}};
    sim.EnableBootloader();
    if (!sim.ListenTcp()) {
        state.SkipWithError("no listener");
        return;
    }
    CBenchOwner owner;
    Flash::CSocketCommunication transport(&owner);
    owner.transport = &transport;
    if (!transport.Connect(("127.0.0.1:" + std::to_string(sim.Port())).c_str())) {
        state.SkipWithError("no connect");
        return;
    }
    MSG msg{};
    while (owner.connected == 0 && ::GetMessage(&msg, nullptr, 0, 0) > 0)
        ::DispatchMessage(&msg);
    if (owner.connected != 1) {
        state.SkipWithError("connect failed");
        return;
    }
    owner.Erase();
    for (auto _ : state) {
        owner.RunBatch(kBatch);
        state.PauseTiming();
        owner.Erase();  // 64 packets fill 32 KiB; the module starts again
        // What the module recorded goes too, so that its records do not grow through the run.
        sim.ClearReceived();
        sim.Bootloader()->ClearRequests();
        state.ResumeTiming();
    }
    if (owner.refused)
        state.SkipWithError("the module refused a packet");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
    transport.Disconnect();
}

void BM_TcpEcho605(benchmark::State& state)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t addressLength = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &addressLength);
    std::thread echo([listener] {
        const int peer = ::accept(listener, nullptr, nullptr);
        const int on = 1;
        ::setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(peer, buffer, sizeof buffer);
            if (got <= 0)
                break;
            ssize_t done = 0;
            while (done < got) {
                const ssize_t sent = ::write(peer, buffer + done, static_cast<size_t>(got - done));
                if (sent <= 0)
                    break;
                done += sent;
            }
        }
        ::close(peer);
    });
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::vector<BYTE> bytes(kFrameLength, 0x33);
    std::vector<BYTE> back(kFrameLength);
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) {
            if (::write(client, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
                state.SkipWithError("write failed");
                break;
            }
            size_t got = 0;
            while (got < back.size()) {
                const ssize_t n = ::read(client, back.data() + got, back.size() - got);
                if (n <= 0)
                    break;
                got += static_cast<size_t>(n);
            }
            benchmark::DoNotOptimize(back.data());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kBatch);
    ::close(client);
    echo.join();
    ::close(listener);
}

}  // namespace

// Both report the time of kBatch round trips; items_per_second counts round trips.
BENCHMARK(BM_TcpEcho605)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootloaderPacketRoundTrip)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
