// A pseudo-terminal pair for serial tests: the test keeps the master (the far end of the line)
// and its own slave descriptor open, in raw mode; the code under test opens the slave by its
// path. Reads from the master are bounded by a time-out. Built on posix_openpt and
// TCGETS2/TCSETS2 (no <termios.h>), so it mixes with TermiosProbe.h. Used on the test's
// thread; owns both descriptors.
#pragma once

#include "TermiosProbe.h"
#include "platform/testing/Wait.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace kvtest {

class CPtyPair {
public:
    CPtyPair()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[256] = {};
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
            ::ptsname_r(m_master, name, sizeof(name)) != 0)
            return;
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_slave < 0)
            return;
        MakeRaw(m_slave);
        m_slavePath = name;
    }
    ~CPtyPair()
    {
        CloseMaster();
        CloseSlave();
    }
    CPtyPair(const CPtyPair&) = delete;
    CPtyPair& operator=(const CPtyPair&) = delete;

    bool IsOpen() const { return m_master >= 0 && m_slave >= 0; }
    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }
    int Slave() const { return m_slave; }

    bool WriteMaster(const std::string& bytes) const
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads until `count` bytes came or `bound` has passed.
    std::string ReadMaster(size_t count, std::chrono::milliseconds bound) const
    {
        std::string bytes;
        bool closed = false;
        WaitUntil([&] { return closed || bytes.size() >= count; }, bound,
                  [&](std::chrono::milliseconds left) {
                      pollfd entry{m_master, POLLIN, 0};
                      if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                          return;
                      char buffer[4096];
                      const ssize_t n = ::read(m_master, buffer, std::min(sizeof(buffer), count - bytes.size()));
                      if (n <= 0)
                          closed = true;
                      else
                          bytes.append(buffer, static_cast<size_t>(n));
                  });
        return bytes;
    }

    // Hands the master over to the caller, who closes it; the pair keeps the slave.
    int ReleaseMaster()
    {
        const int master = m_master;
        m_master = -1;
        return master;
    }

    void CloseMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }
    void CloseSlave()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        m_slave = -1;
    }

    // Raw bytes both ways: no echo, no line editing, no translation, 8 data bits.
    static void MakeRaw(int fd)
    {
        termios2 t{};
        if (::ioctl(fd, TCGETS2, &t) != 0)
            return;
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
        t.c_cflag |= CS8;
        ::ioctl(fd, TCSETS2, &t);
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

}  // namespace kvtest
