// A small control center for the proxy's tests: a loopback TCP client on the bus's frames
// (the device communication library's coder) with a chosen bus address. It sends keep-alive
// broadcasts (command 4 to address 0) at a chosen period, sends any telegram, records every
// good telegram it receives, and can stop reading, stop sending keep-alives, vanish without
// closing its connection or reset the connection.
// Threads: a thread of its own reads and sends the keep-alives; every public call may come from
// any thread. Owned by the test; the destructor stops the thread and closes the connection.
#pragma once

#include "SimDevices.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kvtest {

class CFakeControlCenter {
public:
    using Bytes = simmodule::Bytes;

    // Connects to 127.0.0.1:`port` from `fromAddress` (a loopback address such as "127.0.0.2";
    // null: the system's choice); `keepAlive` 0 sends none.
    CFakeControlCenter(uint16_t port, BYTE address, std::chrono::milliseconds keepAlive,
                       const char* fromAddress = nullptr);
    ~CFakeControlCenter();
    CFakeControlCenter(const CFakeControlCenter&) = delete;
    CFakeControlCenter& operator=(const CFakeControlCenter&) = delete;

    bool IsConnected() const { return m_fd >= 0; }
    BYTE Address() const { return m_address; }
    // Frames and writes a telegram (command, source, destination, data).
    bool Send(const Bytes& telegram);
    // Frames the telegrams and writes them all with one write.
    bool SendTogether(const std::vector<Bytes>& telegrams);
    // The keep-alive broadcast of this control center.
    bool SendKeepAlive() { return Send(Bytes{4, m_address, 0}); }
    void StopKeepAlive() { m_keepAliveOn.store(false); }
    // Leaves everything unread from now on.
    void StopReading() { m_reading.store(false); }
    // Goes silent without closing: no keep-alives, nothing read (a half-open connection).
    void Vanish();
    // Ends the connection with a reset.
    void Reset();
    // Stops the center's thread and hands its connection to the caller, who closes it; the center
    // is unconnected from then on and records nothing more. -1 when it was not connected.
    int TakeConnection();

    std::vector<Bytes> Received() const;
    size_t CountReceived(const std::function<bool(const Bytes&)>& match) const;
    // As CountReceived, over the telegrams from the `from`th on (cheap for long recordings).
    size_t CountReceivedFrom(size_t from, const std::function<bool(const Bytes&)>& match) const;
    size_t ReceivedCount() const;
    // The telegrams from the `from`th on.
    std::vector<Bytes> ReceivedFrom(size_t from) const;
    // Waits (at most `bound`) until `condition` holds; re-checked whenever something arrived.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) const;
    // Waits until the proxy closed the connection.
    bool WaitForClose(std::chrono::milliseconds bound) const;
    bool WasClosedByPeer() const { return m_closedByPeer.load(); }

private:
    void Run();
    void Notify();

    BYTE m_address;
    std::chrono::milliseconds m_keepAlive;
    int m_fd = -1;
    int m_wakeFd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_keepAliveOn{true};
    std::atomic<bool> m_reading{true};
    std::atomic<bool> m_closedByPeer{false};
    std::mutex m_writeLock;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<Bytes> m_received;
    std::thread m_thread;
};

}  // namespace kvtest
