#include "BenchUi.h"

#include "platform/testing/Wait.h"
#include "platform/ui/UiApplication.h"

#include <QCoreApplication>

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
