/*
 * Each socket callback runs the hook set for its kind and then logs the notification, so a test
 * that finds an entry in the log knows that the hook has already returned. Tests read the log and
 * the received bytes from their own thread while the socket's thread adds to them. Two free
 * functions look up a bound port and end a link by close or reset.
 */
#include "SocketTestSupport.h"

#include "platform/core/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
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
        // The hook is copied under the lock and called outside it: ReadAll locks the same
        // non-recursive mutex and would deadlock otherwise.
        std::lock_guard lock(m_mutex);
        hook = m_hooks[kind];
    }
    if (hook)
        hook(*this, error);
    m_log.Add(Notification{kind, error, ThisThread()});
}

namespace {

int CountOf(const std::vector<Notification>& log, Notification::Kind kind)
{
    int count = 0;
    for (const Notification& n : log)
        count += n.kind == kind;
    return count;
}

}  // namespace

int RecordingSocket::Count(Notification::Kind kind) const
{
    return CountOf(m_log.Events(), kind);
}

std::vector<Notification> RecordingSocket::Log() const
{
    return m_log.Events();
}

bool RecordingSocket::WaitFor(Notification::Kind kind, int count, std::chrono::milliseconds bound) const
{
    return m_log.WaitUntil([&](const std::vector<Notification>& log) { return CountOf(log, kind) >= count; }, bound);
}

int RecordingSocket::FirstError(Notification::Kind kind) const
{
    for (const Notification& n : m_log.Events()) {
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
    // Zero or a negative result ends the loop. The lock is taken per chunk, not across Receive.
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

bool EndLink(CAsyncSocket& socket, const PeerClose& how)
{
    bool done = true;
    if (how.reset) {
        const linger abort{1, 0};
        done = socket.SetSockOpt(SO_LINGER, &abort, sizeof abort) != FALSE;
    } else if (how.data) {
        const int length = static_cast<int>(std::string(how.data).size());
        // A partial send counts as failure: "bye" must return 3. The close below runs either way.
        done = socket.Send(how.data, length) == length;
    }
    socket.Close();
    return done;
}

}  // namespace kvtest
