// CSocketComm: the TCP bus channel, a client link to a serial-to-network adapter or to the
// proxy service, which both forward the bus byte stream.
//
// The link's home thread owns the socket, a message-only window and the link timer: it
// connects, reads (every chunk goes to the receive state machine of CBasicIO), watches the
// keep-alives and reconnects. The home is the owner's own thread when the owner starts the
// channel from its running message loop: the socket is then watched by that loop, and a
// telegram is read, decoded and posted to the owner's windows in one wake-up of that thread
// (while the owner is busy, the kernel's socket buffer holds what arrives). An owner outside
// its loop (a control that opens its bus while its window is made) gets a socket thread of its
// own as the home, which hands every telegram over, and so connects and reads while the owner
// runs no loop. The link moves onto the owner's loop the first time that loop dispatches its
// posted messages: the socket thread ends its loop (handling what it had read), and the owner
// takes the socket, a connect under way, the partly received frame and the link timer's time
// left over from it; the bytes the socket thread did not read wait in the kernel meanwhile, so
// none is lost or read twice, and delivery keeps its order. An owner that never runs its loop
// keeps the socket thread. The link's state:
//   eIdle        made, no connect asked for yet;
//   eConnecting  an attempt is under way (abandoned after connectTimeoutMs);
//   eConnected   the link stands; a keep-alive telegram (command 4) from the bus must arrive
//                at least every keepAliveMs, else the link is taken for lost;
//   eClosed      no link; the next attempt follows after reconnectMs (after a loss) or
//                retryAfterFailureMs (after a failed attempt).
// IsConnected is true only in eConnected. Registered windows get WM_DEVICE_CONNECTION 0 each
// time the link comes up, 2 when it is lost, and 2 for every failed attempt before the first
// connection.
//
// Threads: Start, Connect and Disconnect are called by the library's caller (the channel's
// owner); Connect hands the work to the home thread and waits for its result; Disconnect from
// a thread other than the home hands the stop to the home thread and waits for it (so it must
// not be called while holding a lock the home thread may wait for); a move that runs on the
// owner's thread meanwhile is waited for, one not yet begun does not happen any more.
// The send operations may be called from any thread (they serialise on the link lock);
// everything else runs on the home thread. Owned by the library object, which calls
// Disconnect before deleting it.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/LoopCall.h"
#include "vqdll/devlink/core/BasicIO.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

// Intervals of the TCP channel, in ms.
struct SocketCommTiming {
    DWORD keepAliveMs = 5000;           // a connected link without a keep-alive for this long is closed
    DWORD reconnectMs = 5000;           // from closing a lost link to the next attempt
    DWORD retryAfterFailureMs = 10000;  // from a failed attempt to the next one
    DWORD connectTimeoutMs = 20000;     // an attempt that has not finished by then is abandoned
    DWORD threadStartMs = 5000;         // bound of the wait for the socket thread to start
    DWORD threadStopMs = 3000;          // bound of the wait for the socket thread to end
};

class CSocketComm : public CAsyncSocket, public CBasicIO {
public:
    enum EConnectionState : int { eIdle = 0, eConnecting = 1, eConnected = 2, eClosed = 3 };

    // The channel delivers to `pool` and reports its connection to the pool's registrations.
    CSocketComm(int channel, Devlink::CReceivePool& pool, const SocketCommTiming& timing = SocketCommTiming());
    // Stops a link that still runs (and waits for its home thread: its memory is this object's).
    ~CSocketComm() override;

    // Makes the socket on its home thread: the calling thread when it runs its message loop
    // (platform::CurrentThreadRunsMessageLoop), else a socket thread started here, from which
    // the link moves onto the calling thread's loop once that loop runs. True when the socket
    // was made.
    BOOL Start();
    // True when the channel runs on its owner's loop (no socket thread).
    bool RunsOnOwnerLoop() const { return m_onOwnerLoop.load(); }
    // Starts connecting to `address` (host name or dotted address) and `port`. 1 when the
    // attempt is under way, 0 when it failed at once (the link timer retries).
    int Connect(const char* address, int port);
    // Stops the link on its home thread (closing it) and marks the channel not connected.
    void Disconnect();
    // Sends bytes unframed (3 to 1178 of them). 1 when sent, else 0.
    int SendRawStream(const BYTE* bytes, int length);
    // Sets TCP_NODELAY on the socket; TRUE when the system took it.
    BOOL SetNoDelay(BOOL on);

    BOOL IsConnected() override;
    int SendRawData(const BYTE* telegram, int length) override;
    int SendData(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length) override;
    void OnKeepAlive() override;

    EConnectionState GetConnectionState() const { return m_state.load(); }
    bool HasEverConnected() const { return m_everConnected.load(); }

protected:
    void OnReceive(int errorCode) override;
    void OnSend(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnClose(int errorCode) override;

private:
    class CSocketThread;
    class CSocketWnd;
    class CLinkTimer;

    // Starting and stopping the home thread's part.
    BOOL StartOnOwnerLoop();
    BOOL StartSocketThread();
    void StopOnOwnerLoop();
    // Owner's thread, from its loop: the socket thread ends its loop and the owner's loop
    // becomes the home.
    void MoveHomeToOwnerLoop();
    // Owner's thread, the socket thread ended: takes socket, window and timer over.
    void TakeOverLink();

    // Home thread.
    DWORD RunSocketThread();
    // Makes the window and the socket; false without a window.
    bool StartLink();
    // Closes the link, stops the timer and destroys the window; nothing once done.
    void StopLink();
    // Socket thread, asked for the link: its loop ends once it has handled what is queued.
    void EndLoopForHandOver();
    // Socket thread, its loop ended for the move: stops the timer (noting its time left) and
    // destroys the window; the socket stays open for the owner.
    void ReleaseLink();
    LRESULT OnConnectRequest();
    void OnLinkTimer();
    // Reads what waits in the socket (a bounded number of buffers) and processes it; false when
    // the link was lost meanwhile.
    bool ReadWaitingData();
    int StartAttempt();
    void AttemptFailed(int error);
    void LinkLost(const char* reason);
    void SetState(EConnectionState state, const char* reason);
    bool MakeSocket();
    void CloseSocket();
    void StartLinkTimer(DWORD ms);
    void StopLinkTimer();

    // Any thread, link lock held: writes one frame (or raw bytes) in one send call.
    int SendLocked(const BYTE* bytes, int length);
    void PostConnection(WPARAM code);

    Devlink::CReceivePool& m_pool;
    const SocketCommTiming m_timing;
    std::unique_ptr<CSocketThread> m_thread;
    std::unique_ptr<CSocketWnd> m_window;
    std::unique_ptr<CLinkTimer> m_timer;
    std::atomic<bool> m_onOwnerLoop{false};  // set by Start, or by the move
    std::atomic<DWORD> m_ownerThread{0};     // the home thread when m_onOwnerLoop
    platform::CLoopCall m_moveCall;          // the move, armed by Start on the owner's thread
    std::atomic<bool> m_handingOver{false};  // the socket thread's loop ends for the move
    // Home thread: when the link timer's tick is due while it is armed (from its start to its
    // tick or stop), on the steady clock.
    bool m_linkTimerArmed = false;
    std::chrono::steady_clock::time_point m_linkTimerDue;

    std::mutex m_linkLock;                // guards m_hSocket against sends while the home thread replaces it
    std::string m_address = "127.0.0.1";  // home thread after Connect handed it over
    int m_port = 8000;
    std::atomic<EConnectionState> m_state{eIdle};
    std::atomic<bool> m_connected{false};                 // the link stands (eConnected)
    std::atomic<bool> m_everConnected{false};             // set by the first connection, never cleared
    std::atomic<bool> m_socketMade{false};                // the home thread made its first socket
    std::atomic<HWND> m_hWindow{nullptr};                 // the home thread's window while it exists
    HANDLE m_hStarted = nullptr;                          // auto-reset event: the socket thread is ready
    BYTE m_receiveBuffer[Devlink::kSendBufferSize] = {};  // home thread: target of each read
};
