// Cost of a posted message from a worker thread until it is handled:
//  - PostMessage to a window of the thread running the QCoreApplication loop, side by side
//    with QCoreApplication::postEvent to a QObject of that thread (same batches, same binary);
//  - PostMessage to a window of a worker thread running the layer's own loop;
//  - a cross-thread SendMessage round trip to that worker.
// Each iteration posts a batch of kBatch messages from another thread and waits until the
// last one has been handled. Counter "per_msg" is the time per message.
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include "platform/core/Messages.h"
#include "platform/core/Window.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr int kBatch = 1000;

// A thread that runs `batch` each time it is asked to.
class BatchThread {
public:
    explicit BatchThread(std::function<void()> batch) : m_batch(std::move(batch)), m_thread([this] { Run(); }) {}
    ~BatchThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;

    void Request()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_requested;
        }
        m_cv.notify_all();
    }

private:
    void Run()
    {
        uint64_t done = 0;
        for (;;) {
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [&] { return m_stop || m_requested > done; });
                if (m_stop)
                    return;
            }
            m_batch();
            ++done;
        }
    }

    std::function<void()> m_batch;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_requested = 0;
    bool m_stop = false;
    std::thread m_thread;
};

// Counts handled messages and ends the running QEventLoop at the end of a batch.
struct BatchCounter {
    int handled = 0;
    QEventLoop* loop = nullptr;

    void OnHandled()
    {
        if (++handled == kBatch) {
            handled = 0;
            loop->quit();
        }
    }
};

BatchCounter g_qtCounter;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        g_qtCounter.OnHandled();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterBenchClass()
{
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = "KvBenchCounter";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
}

class CountingObject final : public QObject {
public:
    static QEvent::Type Type()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == Type()) {
            g_qtCounter.OnHandled();
            return true;
        }
        return QObject::event(event);
    }
};

void SetPerMessageCounters(benchmark::State& state)
{
    const auto messages = static_cast<double>(state.iterations()) * kBatch;
    state.SetItemsProcessed(static_cast<int64_t>(messages));
    state.counters["per_msg"] = benchmark::Counter(messages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs the thread's Qt loop until the batch requested from `poster` has been handled.
void RunQtBatches(benchmark::State& state, BatchThread& poster)
{
    for (auto _ : state) {
        QEventLoop loop;
        g_qtCounter.loop = &loop;
        poster.Request();
        loop.exec();
    }
    g_qtCounter.loop = nullptr;
    SetPerMessageCounters(state);
}

void BM_PostMessage_ToQtThread(benchmark::State& state)
{
    RegisterBenchClass();
    const HWND hwnd = CreateWindowEx(0, "KvBenchCounter", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    BatchThread poster([hwnd] {
        for (int i = 0; i < kBatch; ++i)
            PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
    });
    RunQtBatches(state, poster);
    DestroyWindow(hwnd);
}

void BM_QtPostEvent_ToQtThread(benchmark::State& state)
{
    CountingObject target;
    BatchThread poster([&target] {
        for (int i = 0; i < kBatch; ++i)
            QCoreApplication::postEvent(&target, new QEvent(CountingObject::Type()));
    });
    RunQtBatches(state, poster);
}

// A worker thread running the layer's own loop with one window.
class LoopWorker {
public:
    explicit LoopWorker(WNDPROC proc)
    {
        m_thread = std::thread([this, proc] {
            WNDCLASS wc{};
            wc.lpfnWndProc = proc;
            wc.lpszClassName = "KvBenchWorker";
            RegisterClass(&wc);
            m_hwnd = CreateWindowEx(0, "KvBenchWorker", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            m_threadId = GetWindowThreadProcessId(m_hwnd, nullptr);
            m_ready.store(true);
            m_ready.notify_all();
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0) > 0)
                DispatchMessage(&msg);
            DestroyWindow(m_hwnd);
            UnregisterClass("KvBenchWorker", nullptr);
        });
        m_ready.wait(false);
    }
    ~LoopWorker()
    {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    LoopWorker(const LoopWorker&) = delete;
    LoopWorker& operator=(const LoopWorker&) = delete;

    HWND Window() const { return m_hwnd; }

private:
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    DWORD m_threadId = 0;
    std::atomic<bool> m_ready{false};
};

std::atomic<int> g_workerHandled{0};

LRESULT CALLBACK WorkerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        if (g_workerHandled.fetch_add(1, std::memory_order_release) + 1 == kBatch)
            g_workerHandled.notify_all();
        return 0;
    }
    if (message == WM_USER + 1)
        return static_cast<LRESULT>(wParam) + 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void BM_PostMessage_ToWorkerLoop(benchmark::State& state)
{
    LoopWorker worker(WorkerProc);
    const HWND hwnd = worker.Window();
    for (auto _ : state) {
        g_workerHandled.store(0);
        for (int i = 0; i < kBatch; ++i)
            PostMessage(hwnd, WM_USER, static_cast<WPARAM>(i), 0);
        for (int seen = g_workerHandled.load(std::memory_order_acquire); seen != kBatch;
             seen = g_workerHandled.load(std::memory_order_acquire))
            g_workerHandled.wait(seen);
    }
    SetPerMessageCounters(state);
}

void BM_SendMessage_RoundTripToWorkerLoop(benchmark::State& state)
{
    LoopWorker worker(WorkerProc);
    const HWND hwnd = worker.Window();
    WPARAM value = 0;
    for (auto _ : state)
        value = static_cast<WPARAM>(SendMessage(hwnd, WM_USER + 1, value, 0));
    benchmark::DoNotOptimize(value);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PostMessage_ToQtThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_QtPostEvent_ToQtThread)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PostMessage_ToWorkerLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SendMessage_RoundTripToWorkerLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The benchmarks run on the main thread, which owns the application: its queue is Qt-driven.
    QCoreApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
