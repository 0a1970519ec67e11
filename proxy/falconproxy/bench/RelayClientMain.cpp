// relay_client: the plain control center of the installed proxy service's round trips, a process
// of its own that drives every relay of a run from one thread.
//
//   relay_client --request HEX --keep-alive HEX --in-flight N --block N --rounds N NAME=PORT...
//
// It connects to each NAME's loopback PORT (retrying while the relay starts), sends the request
// frame until the first answer came back (the relay took the connection and its module is
// there), drops what else arrives, and then takes --rounds rounds: in each, every lane in turn
// (the order going through all permutations) takes --block round trips with --in-flight requests
// on their way, a new request for every answer. Reads and writes block; an answer is counted at
// the end byte of a frame that opened with the request's first byte, so that other frames (the
// module's answers to the keep-alives sent between blocks, the proxy's state reports) are
// skipped without decoding. At the end it prints one line per lane, "NAME ROUND_TRIPS_PER_S",
// counting the time of that lane's blocks only; exit code 1 when a lane failed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr auto kBound = std::chrono::seconds(10);           // for a connection, the first answer, any read
constexpr auto kKeepAlivePeriod = std::chrono::seconds(1);  // the proxy closes a center silent for 9 s
constexpr uint8_t kMark = 0x80;                             // opens and ends a frame

bool ParseHex(const char* text, Bytes& bytes)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length % 2 != 0)
        return false;
    for (size_t i = 0; i < length; i += 2) {
        char pair[3] = {text[i], text[i + 1], '\0'};
        char* end = nullptr;
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair, &end, 16)));
        if (*end != '\0')
            return false;
    }
    return true;
}

// One relay's connection and the frames read from it.
class CLane {
public:
    CLane(std::string name, int port) : m_name(std::move(name)), m_port(port) {}
    ~CLane()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CLane(const CLane&) = delete;
    CLane& operator=(const CLane&) = delete;

    const std::string& Name() const { return m_name; }

    // Connects, retrying until kBound; false when the relay never took the connection.
    bool Connect()
    {
        const auto deadline = Clock::now() + kBound;
        while (Clock::now() < deadline) {
            m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(static_cast<uint16_t>(m_port));
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0) {
                const int on = 1;
                ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                const timeval bound{static_cast<time_t>(std::chrono::seconds(kBound).count()), 0};
                ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
                return true;
            }
            ::close(m_fd);
            m_fd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends the request until an answer came, then drops what follows until the line is quiet.
    bool WaitUntilAnswered(const Bytes& request, const Bytes& keepAlive)
    {
        const auto deadline = Clock::now() + kBound;
        m_answerFirstByte = request[0];
        while (m_answers == 0) {
            if (Clock::now() > deadline || !Send(keepAlive.data(), keepAlive.size()) ||
                !Send(request.data(), request.size()))
                return false;
            m_lastKeepAlive = Clock::now();
            pollfd ready{m_fd, POLLIN, 0};
            while (m_answers == 0 && ::poll(&ready, 1, 100) == 1) {
                if (!ReadSome())
                    return false;
            }
        }
        pollfd ready{m_fd, POLLIN, 0};
        while (::poll(&ready, 1, 50) == 1) {
            if (!ReadSome())
                return false;
        }
        m_answers = 0;
        return true;
    }

    // `count` round trips with `inFlight` requests on their way; false when the connection
    // failed or an answer did not come within kBound. A keep-alive goes out before, untimed.
    bool Block(int count, int inFlight, const Bytes& requests, size_t requestSize, const Bytes& keepAlive)
    {
        if (Clock::now() - m_lastKeepAlive >= kKeepAlivePeriod) {
            if (!Send(keepAlive.data(), keepAlive.size()))
                return false;
            m_lastKeepAlive = Clock::now();
        }
        const auto start = Clock::now();
        m_answers = 0;
        int sent = std::min(count, inFlight);
        if (!Send(requests.data(), requestSize * static_cast<size_t>(sent)))
            return false;
        while (m_answers < count) {
            const int before = m_answers;
            if (!ReadSome())
                return false;
            const int more = std::min(m_answers - before, count - sent);
            if (more > 0 && !Send(requests.data(), requestSize * static_cast<size_t>(more)))
                return false;
            sent += std::max(more, 0);
        }
        m_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        m_roundTrips += count;
        return true;
    }

    double PerSecond() const { return m_seconds > 0 ? double(m_roundTrips) / m_seconds : 0; }

private:
    bool Send(const uint8_t* data, size_t size)
    {
        while (size > 0) {
            const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    // One blocking read; its complete answers are added to m_answers.
    bool ReadSome()
    {
        const ssize_t n = ::read(m_fd, m_chunk.data(), m_chunk.size());
        if (n <= 0)
            return false;
        for (ssize_t i = 0; i < n; ++i) {
            const uint8_t byte = m_chunk[static_cast<size_t>(i)];
            if ((byte & kMark) == 0)
                continue;
            if (!m_inFrame) {
                m_inFrame = true;
                m_answerOpen = byte == m_answerFirstByte;
            } else {
                m_inFrame = false;
                m_answers += m_answerOpen ? 1 : 0;
            }
        }
        return true;
    }

    std::string m_name;
    int m_port;
    int m_fd = -1;
    std::vector<uint8_t> m_chunk = std::vector<uint8_t>(65536);
    uint8_t m_answerFirstByte = 0;
    bool m_inFrame = false;
    bool m_answerOpen = false;
    int m_answers = 0;
    Clock::time_point m_lastKeepAlive;
    double m_seconds = 0;
    long long m_roundTrips = 0;
};

int Usage()
{
    std::fputs("usage: relay_client --request HEX --keep-alive HEX --in-flight N --block N --rounds N NAME=PORT...\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Bytes request;
    Bytes keepAlive;
    int inFlight = 1;
    int block = 50;
    int rounds = 1;
    std::vector<std::pair<std::string, int>> targets;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--request" && hasValue) {
            if (!ParseHex(argv[++i], request))
                return Usage();
        } else if (argument == "--keep-alive" && hasValue) {
            if (!ParseHex(argv[++i], keepAlive))
                return Usage();
        } else if (argument == "--in-flight" && hasValue) {
            inFlight = std::atoi(argv[++i]);
        } else if (argument == "--block" && hasValue) {
            block = std::atoi(argv[++i]);
        } else if (argument == "--rounds" && hasValue) {
            rounds = std::atoi(argv[++i]);
        } else if (const size_t equals = argument.find('='); equals != std::string::npos && equals > 0) {
            targets.emplace_back(argument.substr(0, equals), std::atoi(argument.c_str() + equals + 1));
        } else {
            return Usage();
        }
    }
    if (request.empty() || keepAlive.empty() || inFlight < 1 || block < 1 || rounds < 1 || targets.empty())
        return Usage();

    Bytes requests;
    for (int i = 0; i < inFlight; ++i)
        requests.insert(requests.end(), request.begin(), request.end());
    std::vector<std::unique_ptr<CLane>> lanes;
    for (const auto& [name, port] : targets) {
        lanes.push_back(std::make_unique<CLane>(name, port));
        if (!lanes.back()->Connect() || !lanes.back()->WaitUntilAnswered(request, keepAlive)) {
            std::fprintf(stderr, "%s: no answer through port %d\n", name.c_str(), port);
            return 1;
        }
    }
    std::vector<size_t> order(lanes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const int count = block * inFlight;
    for (int round = 0; round < rounds; ++round) {
        for (const size_t i : order) {
            if (!lanes[i]->Block(count, inFlight, requests, request.size(), keepAlive)) {
                std::fprintf(stderr, "%s: a request was not answered\n", lanes[i]->Name().c_str());
                return 1;
            }
        }
        std::next_permutation(order.begin(), order.end());
    }
    for (const auto& lane : lanes)
        std::printf("%s %.1f\n", lane->Name().c_str(), lane->PerSecond());
    return 0;
}
