// The TCP channel opened from Qt's event loop on the application's thread (the user-interface
// thread's case): its socket is watched by that loop, and telegrams are read there, without a
// socket thread. (The suite's name keeps it out of the ThreadSanitizer run, which cannot see
// into the uninstrumented Qt.)
#include "ChannelTestFixture.h"

#include "platform/core/Thread.h"
#include "platform/testing/loop/QtApplicationTest.h"

#include <QCoreApplication>
#include <QTimer>

namespace TcpChannelQtLoopTests {

using namespace devlinktest;

using QtLoop = kvtest::QtApplicationTest;

TEST_F(QtLoop, TcpTelegramsAreReadOnTheApplicationThreadWithoutASocketThread)
{
    CDevlinkApp app;
    app.SetSocketTiming(FastTiming());
    CSimModule sim({{5, 8}});
    ASSERT_TRUE(sim.ListenTcp(0));
    ReceiverWindow window(app.Pool(), nullptr);
    app.Notify(window.Handle(), kEverything, Devlink::kAllAddresses);
    const ReadingThreads reading(app.Pool());
    const Bytes keepAlive{4, 5, kPc};

    // Each step runs from the application's loop: open, ask once the link stands, close once
    // the answer came.
    int opened = -1;
    bool asked = false;
    size_t socketThreadsWhileOpen = 99;
    QTimer::singleShot(0, [&] { opened = app.OpenTCPIPConnection(0, "127.0.0.1", sim.Port()); });
    QTimer step;
    QObject::connect(&step, &QTimer::timeout, [&] {
        const std::vector<Received> messages = window.Messages();
        if (!asked && ConnectionCodes(messages) == std::vector<WPARAM>{0}) {
            app.SendData(4, 5, nullptr, 0);
            asked = true;
        } else if (asked && CountTelegram(messages, keepAlive) == 1) {
            socketThreadsWhileOpen = SocketThreads();
            app.CloseConnection(0);
            QCoreApplication::exit(0);
        }
    });
    step.start(1);
    ASSERT_EQ(Exec(), 0) << "the answer did not arrive";

    EXPECT_EQ(opened, 1);
    EXPECT_EQ(reading.Threads(), std::set<DWORD>{GetCurrentThreadId()});
    EXPECT_EQ(socketThreadsWhileOpen, 0u);
    EXPECT_TRUE(sim.WaitUntil([&] { return !sim.IsLinked(); }, kBound)) << "closed";
}
}  // namespace TcpChannelQtLoopTests
