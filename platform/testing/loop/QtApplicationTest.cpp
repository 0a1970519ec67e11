/*
 * Keeps one QCoreApplication alive for a whole test suite and runs its loop with a time limit. The
 * suite's set-up makes the application before a test attaches its thread to Qt's loop.
 */
#include "platform/testing/loop/QtApplicationTest.h"

#include "platform/core/Messages.h"
#include "platform/testing/loop/MessageLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <errno.h>

#include <memory>

namespace kvtest {

namespace {

// The suite's application; argc and argv must outlive it.
int g_argc = 1;
char* g_argv[] = {program_invocation_short_name, nullptr};
std::unique_ptr<QCoreApplication> g_application;

}  // namespace

int ExecQtLoop(std::chrono::milliseconds bound)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Fires from within the loop, so a handler that blocks delays it. The timer dies with this
    // call and cannot end a later loop.
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kWatchdogExit); });
    watchdog.start(static_cast<int>(bound.count()));
    return QCoreApplication::exec();
}

void QtApplicationTest::SetUpTestSuite()
{
    g_application = std::make_unique<QCoreApplication>(g_argc, g_argv);
}

void QtApplicationTest::TearDownTestSuite()
{
    g_application.reset();
}

void QtApplicationTest::SetUp()
{
    ASSERT_TRUE(platform::AttachCurrentThreadToQtLoop());
}

}  // namespace kvtest
