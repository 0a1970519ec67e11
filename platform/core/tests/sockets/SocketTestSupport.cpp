#include "SocketTestSupport.h"

#include "platform/core/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kvtest {

// --- RecordingSocket -------------------------------------------------------------------------

void RecordingSocket::SetHook(Notification::Kind kind, Hook hook)
{
    std::lock_guard lock(m_mutex);
    m_hooks[kind] = std::move(hook);
}

void RecordingSocket::Record(Notification::Kind kind, int error)
{
    Hook hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_hooks[kind];
    }
    if (hook)
        hook(*this, error);
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(Notification{kind, error, ThisThread()});
    }
    m_cv.notify_all();
}

int RecordingSocket::Count(Notification::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Notification& n : m_log)
        count += n.kind == kind;
    return count;
}

std::vector<Notification> RecordingSocket::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

bool RecordingSocket::WaitFor(Notification::Kind kind, int count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] {
        int seen = 0;
        for (const Notification& n : m_log)
            seen += n.kind == kind;
        return seen >= count;
    });
}

int RecordingSocket::FirstError(Notification::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    for (const Notification& n : m_log) {
        if (n.kind == kind)
            return n.error;
    }
    return -1;
}

std::string RecordingSocket::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void RecordingSocket::ReadAll(RecordingSocket& socket, int)
{
    char buffer[4096];
    int got;
    while ((got = socket.Receive(buffer, sizeof buffer)) > 0) {
        std::lock_guard lock(socket.m_mutex);
        socket.m_received.append(buffer, static_cast<size_t>(got));
    }
}

UINT PortOf(CAsyncSocket& socket)
{
    CString address;
    UINT port = 0;
    return socket.GetSockName(address, port) ? port : 0;
}

}  // namespace kvtest
