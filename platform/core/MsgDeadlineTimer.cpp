#include "platform/core/internal/MsgInternalDeadline.h"

#include <cstdint>

#include <sys/timerfd.h>
#include <time.h>

namespace platform::detail {

namespace {

// std::chrono::steady_clock is CLOCK_MONOTONIC: its time points are that clock's readings.
itimerspec AbsoluteSetting(std::optional<DeadlineTimer::Clock::time_point> deadline)
{
    itimerspec setting{};  // all zero: disarmed
    if (deadline) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline->time_since_epoch()).count();
        setting.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        setting.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        if (setting.it_value.tv_sec == 0 && setting.it_value.tv_nsec == 0)
            setting.it_value.tv_nsec = 1;  // zero would disarm it
    }
    return setting;
}

}  // namespace

DeadlineTimer::DeadlineTimer() : m_fd(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)) {}

void DeadlineTimer::Arm(std::optional<Clock::time_point> deadline)
{
    if (!IsValid() || deadline == m_armed)
        return;
    const itimerspec setting = AbsoluteSetting(deadline);
    if (::timerfd_settime(m_fd.Get(), TFD_TIMER_ABSTIME, &setting, nullptr) == 0)
        m_armed = deadline;
}

void DeadlineTimer::Acknowledge()
{
    uint64_t expirations = 0;
    kernel::RetryOnEintr([&] { return ::read(m_fd.Get(), &expirations, sizeof expirations); });
    m_armed.reset();  // a one-shot timerfd is disarmed once it fired
}

}  // namespace platform::detail
