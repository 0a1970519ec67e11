#include "BenchUi.h"

#include "platform/testing/Wait.h"
#include "platform/ui/UiApplication.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace kvbench {

int RunUiBenchmarks(int& argc, char** argv, const std::function<bool()>& setUp, const std::function<void()>& tearDown)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::UiApplication application(argc, argv);
    if (setUp && !setUp())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    return 0;
}

void Pump()
{
    // A window a benchmark destroys in its own body (outside any event) leaves its widget to
    // deleteLater at loop level 0, which processEvents without a running QEventLoop never
    // delivers: they would pile up in Qt's queue, which every later pass walks again. The
    // program's own loops (a dialog's) delete them as soon as control is back in the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    return kvtest::WaitUntil(done, bound, [](std::chrono::milliseconds) { Pump(); });
}

}  // namespace kvbench
