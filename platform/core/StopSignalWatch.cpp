// SIGTERM and SIGINT handed from the signal handler to a thread's message loop through a pipe.
#include "platform/core/StopSignalWatch.h"

#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/MsgInternalLoop.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::kernel::RetryOnEintr;

constexpr std::array<int, 2> kStopSignals = {SIGTERM, SIGINT};

// The pipe is the process's: made with the first watch and kept until the process ends, so that
// a handler still running on another thread while a watch ends never writes into a descriptor
// that was closed and handed out again.
struct StopSignalPipe {
    int readEnd = -1;
    int writeEnd = -1;
};

const StopSignalPipe& TheStopSignalPipe()
{
    static const StopSignalPipe pipe = [] {
        StopSignalPipe made;
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
            made.readEnd = ends[0];
            made.writeEnd = ends[1];
        }
        return made;
    }();
    return pipe;
}

// The pipe's write end while a watch runs, -1 otherwise; read by the signal handler.
std::atomic<int> g_stopSignalWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads it");
// Whether a watch of the process runs.
std::atomic<bool> g_stopSignalWatchRuns{false};

void OnStopSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = g_stopSignalWriteEnd.load();
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe drops the signal: earlier ones are still waiting to be handled.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

// Reads what the pipe holds, without waiting; the signal numbers, in order.
std::string DrainStopSignals(int fd)
{
    std::string numbers;
    char buffer[64];
    for (;;) {
        const ssize_t got = RetryOnEintr([&] { return ::read(fd, buffer, sizeof buffer); });
        if (got <= 0)
            return numbers;
        numbers.append(buffer, static_cast<size_t>(got));
    }
}

}  // namespace

namespace platform {

struct StopSignalWatch::Impl {
    Handler handler;
    detail::FdWatchId watch = 0;  // 0 while not watching
    std::array<struct sigaction, kStopSignals.size()> previous{};

    void Start()
    {
        if (g_stopSignalWatchRuns.exchange(true))
            return;
        const StopSignalPipe& pipe = TheStopSignalPipe();
        if (pipe.readEnd < 0) {
            g_stopSignalWatchRuns.store(false);
            return;
        }
        DrainStopSignals(pipe.readEnd);  // written while no watch ran
        watch = detail::WatchFd(pipe.readEnd, detail::kFdRead, [this](int fd, unsigned) {
            for (const char number : DrainStopSignals(fd))
                handler(static_cast<unsigned char>(number));
        });
        if (watch == 0) {
            g_stopSignalWatchRuns.store(false);
            return;
        }
        g_stopSignalWriteEnd.store(pipe.writeEnd);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (size_t i = 0; i < kStopSignals.size(); ++i) {
            ::sigaction(kStopSignals[i], nullptr, &previous[i]);
            if (previous[i].sa_handler != SIG_IGN)
                ::sigaction(kStopSignals[i], &action, nullptr);
        }
    }

    void Stop()
    {
        if (watch == 0)
            return;
        for (size_t i = 0; i < kStopSignals.size(); ++i)
            ::sigaction(kStopSignals[i], &previous[i], nullptr);
        g_stopSignalWriteEnd.store(-1);
        detail::UnwatchFd(watch);
        watch = 0;
        g_stopSignalWatchRuns.store(false);
    }
};

StopSignalWatch::StopSignalWatch(Handler handler) : m_impl(std::make_unique<Impl>())
{
    m_impl->handler = std::move(handler);
    if (m_impl->handler)
        m_impl->Start();
}

StopSignalWatch::~StopSignalWatch()
{
    m_impl->Stop();
}

bool StopSignalWatch::IsWatching() const
{
    return m_impl->watch != 0;
}

void StopSignalWatch::EndByDefault(int signal)
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    ::raise(signal);
}

}  // namespace platform
