// kvtest::ScopedStderrPipe: for its life, what the process writes to standard error goes into a
// pipe, where Take reads it; unlike a capture into a file, a ScopedFileSizeLimit does not cut it
// short. The text must fit into the pipe (64 KiB on Linux): the writer is the test's own thread.
// Test threads only.
#pragma once

#include <cstdio>
#include <string>

#include <unistd.h>

namespace kvtest {

class ScopedStderrPipe {
public:
    ScopedStderrPipe()
    {
        std::fflush(stderr);
        m_ok = ::pipe(m_pipe) == 0 && (m_saved = ::dup(STDERR_FILENO)) >= 0 &&
               ::dup2(m_pipe[1], STDERR_FILENO) == STDERR_FILENO;
    }
    ~ScopedStderrPipe()
    {
        Restore();
        for (const int fd : m_pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ScopedStderrPipe(const ScopedStderrPipe&) = delete;
    ScopedStderrPipe& operator=(const ScopedStderrPipe&) = delete;

    bool Active() const { return m_ok; }
    // Puts standard error back and gives what was written meanwhile (less than a pipe holds).
    std::string Take()
    {
        Restore();
        ::close(m_pipe[1]);
        m_pipe[1] = -1;
        std::string text;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }

private:
    void Restore()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
        }
    }

    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    bool m_ok = false;
};

}  // namespace kvtest
