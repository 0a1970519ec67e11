// Helpers of the socket tests: a worker thread running the layer's message loop, a socket that
// records its notifications (kind, error code, thread), and bounded waits.
// Each object belongs to the test that makes it; the recorded log may be read from any thread.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/Types.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

// One notification as a socket saw it.
struct Notification {
    enum Kind { kReceive, kSend, kConnect, kAccept, kClose };
    Kind kind;
    int error;
    DWORD thread;
};

// Records every notification; a hook per kind may act on it (on the socket's thread).
class RecordingSocket : public CAsyncSocket {
public:
    using Hook = std::function<void(RecordingSocket&, int error)>;

    void SetHook(Notification::Kind kind, Hook hook);
    int Count(Notification::Kind kind) const;
    std::vector<Notification> Log() const;
    // Waits until `count` notifications of `kind` have arrived.
    bool WaitFor(Notification::Kind kind, int count = 1, std::chrono::milliseconds bound = kBound) const;
    // The error code of the first notification of `kind` (-1 when there is none).
    int FirstError(Notification::Kind kind) const;
    // Data received by the default receive hook (ReadAll), in order.
    std::string Received() const;
    // A receive hook that reads everything waiting into Received().
    static void ReadAll(RecordingSocket& socket, int error);

protected:
    void OnReceive(int errorCode) override { Record(Notification::kReceive, errorCode); }
    void OnSend(int errorCode) override { Record(Notification::kSend, errorCode); }
    void OnConnect(int errorCode) override { Record(Notification::kConnect, errorCode); }
    void OnAccept(int errorCode) override { Record(Notification::kAccept, errorCode); }
    void OnClose(int errorCode) override { Record(Notification::kClose, errorCode); }

private:
    void Record(Notification::Kind kind, int error);

    Recorder<Notification> m_log;
    mutable std::mutex m_mutex;  // guards m_received and m_hooks
    std::string m_received;
    Hook m_hooks[5];
};

// The port a socket is bound to (host byte order), 0 on failure.
UINT PortOf(CAsyncSocket& socket);

// The ways a peer ends a link that a reader must tell apart: after sending data, at once, or by a
// reset; with the error its OnClose carries.
struct PeerClose {
    const char* name;
    const char* data;  // sent before the close (nullptr: none)
    bool reset;        // close with SO_LINGER 0: the peer sees a reset
    int expectedError;
};
inline constexpr PeerClose kPeerCloses[] = {
    {"orderly close", "bye", false, 0},
    {"orderly close without data", nullptr, false, 0},
    {"reset", nullptr, true, WSAECONNRESET},
};

// Ends the link from `socket`'s side as `how` says; false when a step failed.
bool EndLink(CAsyncSocket& socket, const PeerClose& how);

}  // namespace kvtest
