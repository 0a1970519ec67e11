// The link behind a server proxy against a server that misbehaves on its real socket: it closes,
// hangs, sends a frame that cannot be read, or floods answers nobody asked for. The watching
// window hears once that the server answered and once why the link broke; answers nobody waits
// for are dropped and told in a few lines, not kept.
#include "platform/opc/OpcInterfaces.h"
#include "platform/opc/ServerHost.h"
#include "platform/opc/ServerLink.h"

#include "platform/com/Creation.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Registry.h"
#include "platform/core/Window.h"
#include "platform/testing/ReceiveExactly.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The transport's frames as the host sends them: length of the rest, kind, sequence, payload.
constexpr uint8_t kResultFrame = 2;
constexpr uint32_t kLargestFrame = 16u * 1024u * 1024u;

std::string Frame(uint8_t kind, uint32_t sequence, std::initializer_list<uint32_t> payload)
{
    std::string frame(4, '\0');
    frame.push_back(static_cast<char>(kind));
    frame.append(reinterpret_cast<const char*>(&sequence), 4);
    for (uint32_t word : payload)
        frame.append(reinterpret_cast<const char*>(&word), 4);
    const uint32_t length = static_cast<uint32_t>(frame.size() - 4);
    std::memcpy(frame.data(), &length, 4);
    return frame;
}

bool SendAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

const CLSID kRogueClass = {0x6b1e07a2, 0x3c55, 0x4f0e, {0x9a, 0x41, 0x27, 0x0c, 0x5d, 0x8e, 0x11, 0x21}};
constexpr UINT kLinkMessage = WM_APP + 7;
constexpr WPARAM kWatchTag = 42;

enum class Conduct { Closes, Hangs, SendsGarbage, Floods };

// A server that speaks the frames itself, to misbehave on purpose: it answers calls (the first
// ping included) with S_OK, then behaves as told. One client at a time.
class RogueServer {
public:
    RogueServer(const std::string& path, Conduct conduct) : m_conduct(conduct), m_path(path)
    {
        ::unlink(path.c_str());  // the previous case's
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, path.size());
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        ::listen(m_listener, 4);
        m_thread = std::thread([this] { Serve(); });
    }
    ~RogueServer()
    {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_client >= 0)
                ::shutdown(m_client, SHUT_RDWR);
        }
        m_thread.join();
        ::close(m_listener);
        ::unlink(m_path.c_str());
    }
    RogueServer(const RogueServer&) = delete;
    RogueServer& operator=(const RogueServer&) = delete;

    int Calls() const { return m_calls.load(); }

private:
    void Serve()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_client = client;
        }
        std::string body;
        uint32_t bogus = 0x40000000;
        while (!m_stop) {
            uint32_t size = 0;
            if (!kvtest::ReceiveExactly(client, reinterpret_cast<char*>(&size), 4) || size < 5 || size > kLargestFrame)
                break;
            body.resize(size);
            if (!kvtest::ReceiveExactly(client, body.data(), size))
                break;
            uint32_t sequence = 0;
            std::memcpy(&sequence, body.data() + 1, 4);
            ++m_calls;
            if (m_conduct == Conduct::Hangs)
                continue;  // reads on, answers nothing
            SendAll(client, Frame(kResultFrame, sequence, {S_OK}));
            if (m_conduct == Conduct::Closes)
                break;
            if (m_conduct == Conduct::SendsGarbage)
                SendAll(client, Frame(0x7F, 0, {0xDEADBEEF}));
            if (m_conduct == Conduct::Floods) {
                std::string flood;
                for (int i = 0; i < 2000; ++i)
                    flood += Frame(kResultFrame, bogus++, {S_OK, 0x12345678});
                if (!SendAll(client, flood))
                    break;
            }
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_client = -1;
        ::close(client);
    }

    Conduct m_conduct;
    std::string m_path;
    int m_listener = -1;
    std::mutex m_mutex;
    int m_client = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_calls{0};
    std::thread m_thread;
};

// A message-only window of the test thread that records the link messages it gets.
std::vector<LPARAM>* g_heard = nullptr;

LRESULT CALLBACK LinkWatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kLinkMessage && wParam == kWatchTag && g_heard != nullptr) {
        g_heard->push_back(lParam);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class LinkWatchWindow {
public:
    LinkWatchWindow()
    {
        static const bool registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = LinkWatchProc;
            wc.lpszClassName = "KvOpcLinkWatchTest";
            return RegisterClass(&wc) != 0;
        }();
        EXPECT_TRUE(registered);
        m_window = CreateWindowEx(0, "KvOpcLinkWatchTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        g_heard = &heard;
    }
    ~LinkWatchWindow()
    {
        g_heard = nullptr;
        DestroyWindow(m_window);
    }
    HWND Handle() const { return m_window; }
    std::vector<LPARAM> heard;

private:
    HWND m_window = nullptr;
};

class ServerLink : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir / "registry.reg"); }
    void TearDown() override { platform::SetRegistryFile(""); }

    CComPtr<OPC_IF::IOPCServer> Create()
    {
        EXPECT_TRUE(platform::opc::RegisterLocalServer("Rogue.NC", kRogueClass, m_dir / "rogue.sock"));
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"Rogue.NC", &clsid), S_OK);
        CComPtr<OPC_IF::IOPCServer> server;
        EXPECT_EQ(
            CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer, reinterpret_cast<void**>(&server)),
            S_OK);
        return server;
    }

    kvtest::TempDir m_dir;
};

TEST_F(ServerLink, EachWayOfBreakingIsToldOnceWithItsCause)
{
    const struct {
        Conduct conduct;
        bool answersFirst;
        const char* cause;
    } kCases[] = {
        {Conduct::Closes, true, "the server closed the connection"},
        {Conduct::Hangs, false, "the server does not answer"},
        {Conduct::SendsGarbage, true, "the server sent what cannot be read"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cause);
        RogueServer rogue(m_dir / "rogue.sock", c.conduct);
        LinkWatchWindow window;
        auto server = Create();
        ASSERT_TRUE(server);
        ASSERT_TRUE(platform::opc::WatchServerLink(server, window.Handle(), kLinkMessage, kWatchTag));
        // A hung server is given up after the ping's 2000 ms; the bound is generous.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return !window.heard.empty() && window.heard.back() != 0; }));
        kvtest::PumpFor(std::chrono::milliseconds(50));
        std::vector<LPARAM> expected;
        if (c.answersFirst)
            expected.push_back(platform::opc::kServerAnswers);
        expected.push_back(window.heard.back());
        EXPECT_EQ(window.heard, expected);
        EXPECT_STREQ(platform::opc::ServerLinkFaultText(window.heard.back()), c.cause);
        // Every call fails at once now.
        EXPECT_EQ(server->RemoveGroup(1, FALSE), RPC_E_DISCONNECTED);
        // A watch that starts late hears the states reached, in order.
        window.heard.clear();
        ASSERT_TRUE(platform::opc::WatchServerLink(server, window.Handle(), kLinkMessage, kWatchTag));
        ASSERT_TRUE(kvtest::PumpUntil([&] { return window.heard.size() == expected.size(); }));
        EXPECT_EQ(window.heard, expected);
        platform::opc::WatchServerLink(server, nullptr, 0, 0);
    }
}

TEST_F(ServerLink, AnswersNobodyAskedForAreDroppedAndToldInFewLines)
{
    platform::DebugOutputCapture log;
    RogueServer rogue(m_dir / "rogue.sock", Conduct::Floods);
    auto server = Create();
    ASSERT_TRUE(server);
    // Every call is answered and followed by 2000 answers to calls nobody made.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(server->RemoveGroup(1, FALSE), S_OK);
    ASSERT_TRUE(kvtest::WaitUntil([&] { return platform::opc::CountServerLink(server).dropped >= 20 * 2000; }));
    const platform::opc::ServerLinkCounts counts = platform::opc::CountServerLink(server);
    EXPECT_EQ(counts.waiting, 0u);  // nothing kept for them
    EXPECT_TRUE(log.Contains("OPC answers nobody waited for dropped"));
    size_t lines = 0;
    for (const std::string& text : log.Texts())
        if (text.find("nobody waited for") != std::string::npos)
            ++lines;
    EXPECT_LT(lines, 20u);                           // one a second at most, not one per answer
    EXPECT_EQ(server->RemoveGroup(1, FALSE), S_OK);  // the link itself is fine
}

TEST_F(ServerLink, NoProxyCannotBeWatched)
{
    EXPECT_FALSE(platform::opc::WatchServerLink(nullptr, nullptr, kLinkMessage, kWatchTag));
    EXPECT_EQ(platform::opc::CountServerLink(nullptr).waiting, 0u);
}

}  // namespace
