// The bounds of one link over real loopback TCP: module connections beyond the bound are not
// opened, and a control center beyond the bound is closed at once while the others stay.
// The link runs on a message-loop thread.
#include "proxy/lib/proxylib/ProxyLink.h"

#include "FakeControlCenter.h"
#include "RelayTestSupport.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace LinkBoundsTests {

namespace {

using kvtest::CFakeControlCenter;
using namespace std::chrono_literals;

class LinkBounds : public ::testing::Test {
protected:
    void Start(const std::string& modules)
    {
        m_loop.Run([&] {
            m_link = std::make_unique<CProxyLink>(&m_core);
            ASSERT_TRUE(m_link->Init(CString(("0," + modules).c_str()), "127.0.0.1"));
            m_port = m_link->GetListeningPort();
        });
        ASSERT_NE(m_port, 0);
    }
    void TearDown() override
    {
        m_loop.Run([&] { m_link.reset(); });
    }

    kvtest::CRecordingCore m_core;
    kvtest::LoopThread m_loop;
    std::unique_ptr<CProxyLink> m_link;
    WORD m_port = 0;
};

TEST_F(LinkBounds, ModuleConnectionsBeyondTheBoundAreNotOpened)
{
    // Nothing listens on port 1: the connections that are opened keep retrying.
    std::string modules;
    for (size_t i = 0; i < CModuleConnectionContainer::kMaxModuleConnections + 5; ++i)
        modules += "127.0.0.1:1,";
    Start(modules);
    m_loop.Run([&] {
        EXPECT_EQ(m_link->CModuleConnectionContainer::GetConnectionCount(),
                  CModuleConnectionContainer::kMaxModuleConnections);
    });
}

TEST_F(LinkBounds, ACenterBeyondTheBoundIsClosedAndTheOthersStay)
{
    Start("");
    const auto accepted = [&] {
        size_t count = 0;
        m_loop.Run([&] { count = m_link->CCockpitListeningSocket::GetConnectionCount(); });
        return count;
    };
    // Silent centers: the supervision (9 s) outlasts the test's waits for the refused one. Each
    // connects once the one before has been accepted: the listening socket's backlog is short
    // (kBacklog), and a connection the kernel's full queue drops is retried only after a second
    // and more, which on a loaded machine adds up past the test's bound.
    std::vector<std::unique_ptr<CFakeControlCenter>> centers;
    for (size_t i = 0; i < CCockpitListeningSocket::kMaxConnections; ++i) {
        centers.push_back(std::make_unique<CFakeControlCenter>(m_port, static_cast<BYTE>(i), 0ms));
        ASSERT_TRUE(centers.back()->IsConnected());
        ASSERT_TRUE(kvtest::WaitUntil([&] { return accepted() == i + 1; }, kvtest::kBoundMs, 1ms)) << "center " << i;
    }
    CFakeControlCenter refused(m_port, 200, 0ms);
    EXPECT_TRUE(refused.WaitForClose(kvtest::kBoundMs));
    EXPECT_EQ(accepted(), CCockpitListeningSocket::kMaxConnections);
    for (const auto& center : centers)
        EXPECT_FALSE(center->WasClosedByPeer());
}

}  // namespace

}  // namespace LinkBoundsTests
