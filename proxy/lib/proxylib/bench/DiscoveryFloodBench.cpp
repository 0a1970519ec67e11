// Answers per second of the discovery socket to a flood of queries from one sender on the
// loopback network: a client sends the 4-byte query as fast as it can, a reader counts the
// 30-byte answers (the proxy has two links, so each answered query gives two). Counters:
// queries and answers per second and the bytes answered per byte of query (the amplification).
// The discovery socket runs on a loop thread of the benchmark; the reader on a thread of its own.
#include "proxy/lib/proxylib/BroadcastSocket.h"

#include "platform/testing/loop/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class CFloodPorts : public Proxy::CProxyPortSource {
public:
    void OnGetProxyPorts(std::vector<WORD>& ports) override { ports = {8000, 8001}; }
};

void BM_DiscoveryFlood(benchmark::State& state)
{
    CFloodPorts ports;
    Proxy::CControlCenterGate gate;  // this machine: the flooding sender
    kvtest::LoopThread loop;
    std::unique_ptr<CBroadcastSocket> socket;
    UINT port = 0;
    loop.Run([&] {
        socket = std::make_unique<CBroadcastSocket>(ports, CString(), gate);
        if (socket->CreateDiscoverySocket(0)) {
            CString address;
            socket->GetSockName(address, port);
        }
    });
    if (port == 0) {
        state.SkipWithError("no discovery socket");
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // A large receive buffer, so that answers are counted rather than dropped by the reader.
    const int bufferSize = 16 << 20;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    std::atomic<bool> stop{false};
    std::atomic<int64_t> answers{0};
    std::thread reader([&] {
        std::vector<BYTE> datagram(2048);
        while (!stop.load()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1)
                continue;
            while (::recv(fd, datagram.data(), datagram.size(), 0) == CBroadcastSocket::kAnswerLength)
                answers.fetch_add(1);
        }
    });

    const BYTE query[4] = {0x00, 0x00, 0x00, 0xF6};
    int64_t sent = 0;
    for (auto _ : state) {
        if (::sendto(fd, query, sizeof(query), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == sizeof(query))
            ++sent;
    }
    // Answers to the last queries still on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop.store(true);
    reader.join();
    ::close(fd);
    loop.Run([&] { socket.reset(); });

    const auto answered = static_cast<double>(answers.load());
    state.counters["queries_per_s"] = benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kIsRate);
    state.counters["answers_per_s"] = benchmark::Counter(answered, benchmark::Counter::kIsRate);
    state.counters["amplification"] =
        sent > 0 ? answered * CBroadcastSocket::kAnswerLength / (static_cast<double>(sent) * sizeof(query)) : 0.0;
}

}  // namespace

BENCHMARK(BM_DiscoveryFlood)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
