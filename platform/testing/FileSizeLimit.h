// kvtest::ScopedFileSizeLimit: for its life, no file of this process grows past a number of
// bytes, as on a full disk: a write past the limit fails with EFBIG (SIGXFSZ is ignored
// meanwhile) instead of ending the process. Only the soft limit is lowered, so the old one comes
// back without privileges. Every thread of the process is bound by it: keep the scope to the one
// save under test, and let nothing else (a log file) write meanwhile. Test threads only.
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace kvtest {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        if (m_active) {
            rlimit lowered = m_old;
            lowered.rlim_cur = m_old.rlim_max == RLIM_INFINITY || bytes < m_old.rlim_max ? bytes : m_old.rlim_max;
            m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~ScopedFileSizeLimit()
    {
        if (m_active)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    // False when the limit could not be set (the test should say so and stop).
    bool Active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_active = false;
};

}  // namespace kvtest
