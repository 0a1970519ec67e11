// DeadlineTimer: a timerfd on the steady clock that becomes readable at a deadline, so that a
// loop driver can sleep in its poll set (or behind a Qt socket notifier) until its nearest
// timer is due, to the microsecond: a poll timeout is given in whole milliseconds or carries
// the kernel's timer slack, a timerfd does not. Owned by one loop driver; owner thread only.
#pragma once

#include "platform/core/internal/KernelObjectPosix.h"

#include <chrono>
#include <optional>

namespace platform::detail {

class DeadlineTimer {
public:
    using Clock = std::chrono::steady_clock;

    // Opens the timerfd; IsValid() is false when the process is out of descriptors.
    DeadlineTimer();

    bool IsValid() const { return m_fd.IsValid(); }
    int Fd() const { return m_fd.Get(); }
    // Sets the deadline (a past one fires at once); none disarms it. No system call when the
    // deadline is the one already armed.
    void Arm(std::optional<Clock::time_point> deadline);
    // After the fd turned readable: takes the expiry, so that the fd is quiet until armed again.
    void Acknowledge();

private:
    kernel::UniqueFd m_fd;
    std::optional<Clock::time_point> m_armed;  // what the timerfd is set to; none: disarmed
};

}  // namespace platform::detail
