// libFuzzer target of the discovery answer: the input is the proxy's links and the machine's
// networks, followed by datagrams as they arrive on the discovery port, each with its sender
// and the time since the one before. A datagram is answered only when it is the exact query
// 00 00 00 F6 from a sender on one of the networks (and, for a proxy bound to a network address,
// not from the loopback address), then with one answer per link that is byte for byte the "DX"
// answer with that link's port. One sender never gets more than twice the answers of one second
// within any second; a sender not answered for a second is answered again while fewer senders
// than the gate remembers were answered within that second.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/proxylib_fuzz_discovery_query-corpus
//   build-asan/fuzz/proxylib_fuzz_discovery_query -max_total_time=300 -dict=build-asan/fuzz/proxylib_fuzz_discovery_query.dict /tmp/proxylib_fuzz_discovery_query-corpus build-asan/fuzz/proxylib_fuzz_discovery_query.seeds
#include "proxy/lib/proxylib/DiscoveryResponder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The answer's layout as control centers read it: answer code, device type "DX", the port low
// byte first, the hardware address at the end, zeros elsewhere.
constexpr BYTE kFuzzQuery[4] = {0x00, 0x00, 0x00, 0xF6};
constexpr BYTE kFuzzAnswerCode[4] = {0x00, 0x00, 0x00, 0xF7};
constexpr BYTE kFuzzHardwareAddress[6] = {0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42};
constexpr uint32_t kFuzzLoopback = 0x7F000001;

[[noreturn]] void DiscoveryMismatch(const char* what, const std::string& sender)
{
    std::fprintf(stderr, "discovery query: %s (sender %s)\n", what, sender.c_str());
    std::abort();
}

// Reads the input from the front; past its end every read gives zeros.
class DiscoveryInput {
public:
    DiscoveryInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_at >= m_size; }
    uint32_t Take(size_t bytes)
    {
        uint32_t value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value = (value << 8) | (m_at < m_size ? m_data[m_at++] : 0u);
        return value;
    }
    // At most `wanted` bytes, fewer at the end of the input.
    std::vector<uint8_t> Bytes(size_t wanted)
    {
        const size_t count = std::min(wanted, m_size - std::min(m_at, m_size));
        std::vector<uint8_t> bytes(m_data + m_at, m_data + m_at + count);
        m_at += count;
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

class DiscoveryPorts : public Proxy::CProxyPortSource {
public:
    std::vector<WORD> ports;
    void OnGetProxyPorts(std::vector<WORD>& out) override { out = ports; }
};

std::string DottedText(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool AnswerIsWellFormed(const Proxy::CDiscoveryResponder::Answer& answer, WORD port)
{
    for (size_t i = 0; i < answer.size(); ++i) {
        BYTE expected = 0;
        if (i < 4)
            expected = kFuzzAnswerCode[i];
        else if (i == 6)
            expected = 0x20;
        else if (i == 7)
            expected = 0x2A;
        else if (i == 8)
            expected = 'D';
        else if (i == 9)
            expected = 'X';
        else if (i == 10)
            expected = static_cast<BYTE>(port & 0xFF);
        else if (i == 11)
            expected = static_cast<BYTE>(port >> 8);
        else if (i >= 24)
            expected = kFuzzHardwareAddress[i - 24];
        if (answer[i] != expected)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DiscoveryInput input(data, size);
    // At least one link, so that every answer the gate gives shows.
    DiscoveryPorts ports;
    const size_t links = 1 + input.Take(1) % 4;
    for (size_t i = 0; i < links; ++i)
        ports.ports.push_back(static_cast<WORD>(input.Take(2)));
    std::vector<LocalIPv4Network> networks(input.Take(1) % 4);
    for (LocalIPv4Network& network : networks) {
        network.address = input.Take(4);
        const uint32_t prefix = input.Take(1) % 33;
        network.mask = prefix == 0 ? 0 : ~uint32_t{0} << (32 - prefix);
    }
    static const char* const kBindings[] = {"", "127.0.0.1", "192.168.10.5"};
    const CString binding(kBindings[input.Take(1) % 3]);
    const bool boundElsewhere = !binding.IsEmpty() && binding != "127.0.0.1";
    Proxy::CDiscoveryResponder responder(ports, binding, [networks] { return networks; });

    DWORD now = input.Take(4);
    std::map<uint32_t, std::deque<DWORD>> answered;  // per sender, its answers of the last second
    while (!input.Empty()) {
        const uint32_t choice = input.Take(1);
        uint32_t sender = input.Take(4);
        if ((choice & 1u) != 0 && !networks.empty()) {
            const LocalIPv4Network& network = networks[(choice >> 1) % networks.size()];
            sender = (network.address & network.mask) | (sender & ~network.mask);
        }
        if ((choice & 0x80u) != 0)
            sender = kFuzzLoopback;
        now += input.Take(2);
        std::vector<uint8_t> bytes = input.Bytes(input.Take(1) % 16);
        if ((choice & 0x40u) != 0)
            bytes.assign(kFuzzQuery, kFuzzQuery + sizeof kFuzzQuery);
        // The datagram in a buffer of its own size, so that a read beyond it is caught.
        const std::unique_ptr<BYTE[]> datagram(new BYTE[bytes.size()]);
        if (!bytes.empty())
            std::memcpy(datagram.get(), bytes.data(), bytes.size());

        const std::string text = DottedText(sender);
        const auto answers =
            responder.Respond(datagram.get(), static_cast<int>(bytes.size()), CString(text.c_str()), now);

        for (auto& [address, times] : answered) {
            while (!times.empty() && now - times.front() >= Proxy::CDiscoveryAnswerGate::kWindowMs)
                times.pop_front();
        }
        const bool query =
            bytes.size() == sizeof kFuzzQuery && std::memcmp(bytes.data(), kFuzzQuery, sizeof kFuzzQuery) == 0;
        bool onNetwork = false;
        for (const LocalIPv4Network& network : networks)
            onNetwork = onNetwork || (sender & network.mask) == (network.address & network.mask);
        const bool allowed = query && onNetwork && !(boundElsewhere && sender == kFuzzLoopback);
        if (answers.empty()) {
            size_t recentSenders = 0;
            for (const auto& entry : answered)
                recentSenders += entry.second.empty() ? 0 : 1;
            if (allowed && answered[sender].empty() && recentSenders < Proxy::CDiscoveryAnswerGate::kMaxSenders)
                DiscoveryMismatch("a query not answered though its sender had no answer for a second", text);
            continue;
        }
        if (!allowed)
            DiscoveryMismatch("an answer to a datagram that is no query from a sender on the networks", text);
        if (answers.size() != ports.ports.size())
            DiscoveryMismatch("not one answer per link", text);
        for (size_t i = 0; i < answers.size(); ++i) {
            if (!AnswerIsWellFormed(answers[i], ports.ports[i]))
                DiscoveryMismatch("an answer other than the link's \"DX\" answer", text);
        }
        std::deque<DWORD>& times = answered[sender];
        times.push_back(now);
        if (times.size() > 2 * Proxy::CDiscoveryAnswerGate::kAnswersPerSecond)
            DiscoveryMismatch("more answers within one second than the gate allows", text);
    }
    return 0;
}
