// The client end of one connection to an OPC server host: calls wait for their result at most
// kCallTimeoutMs; after a timeout or a lost peer every later call fails at once. A reader
// thread takes results and callbacks off the socket; callbacks go to the route of their group,
// which posts them to the thread that advised. While nothing comes for kIdlePingMs the reader
// pings the host; a ping without answer within kCallTimeoutMs (a hung host), a closed peer, a
// read error or a frame that cannot be read breaks the channel. Results that no caller waits
// for are dropped. Shared by the proxies of one created server.
#pragma once

#include "platform/opc/OpcInterfaces.h"
#include "platform/opc/internal/Wire.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::opc {

constexpr unsigned kCallTimeoutMs = 2000;
constexpr unsigned kIdlePingMs = 1000;

// Why a channel broke (the LPARAM of the lost message of WatchServer).
enum class ChannelFault : int { None = 0, PeerClosed, LinkError, Garbage, NoAnswer, Closed };
const char* ChannelFaultText(ChannelFault fault);

// One decoded data callback, kept until the advising thread delivers it.
struct CallbackRecord {
    wire::CallbackKind kind = wire::CallbackKind::DataChange;
    DWORD transaction = 0;
    OPC_IF::OPCHANDLE group = 0;
    HRESULT masterQuality = S_OK;
    HRESULT masterError = S_OK;
    std::vector<OPC_IF::OPCHANDLE> clients;
    std::vector<VARIANT> values;  // owned, cleared after delivery
    std::vector<WORD> qualities;
    std::vector<FILETIME> times;
    std::vector<HRESULT> errors;
    ~CallbackRecord();
    // Empties the record for its next use; the arrays keep their room.
    void Clear();
};

// Delivers the callbacks of one advise on the advising thread through a message-only window
// of that thread. Created and ended (Close) on that thread; Push from the reader thread.
class CallbackRoute {
public:
    explicit CallbackRoute(OPC_IF::IOPCDataCallback* sink);
    ~CallbackRoute();
    CallbackRoute(const CallbackRoute&) = delete;
    CallbackRoute& operator=(const CallbackRoute&) = delete;

    bool IsOpen() const { return m_window != nullptr; }
    // A record to fill: a delivered one when there is one, so that a steady stream of callbacks
    // allocates nothing (reader thread).
    std::unique_ptr<CallbackRecord> TakeRecord();
    void Push(std::unique_ptr<CallbackRecord> record);
    // Delivers what is queued (window procedure, advising thread).
    void Deliver();
    // Destroys the window and drops the sink (advising thread).
    void Close();

private:
    HWND m_window = nullptr;
    OPC_IF::IOPCDataCallback* m_sink;  // one reference
    std::mutex m_mutex;
    std::deque<std::unique_ptr<CallbackRecord>> m_queue;
    std::vector<std::unique_ptr<CallbackRecord>> m_delivered;  // emptied, for reuse
};

class Channel : public std::enable_shared_from_this<Channel> {
public:
    // Connects to the host listening at `socketPath`; nothing when none listens.
    static std::shared_ptr<Channel> Connect(const std::string& socketPath);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Calls `method` of `object`; `arguments` writes the payload. On success `result` reads the
    // outs after the HRESULT, which is returned. RPC_E_TIMEOUT when no answer came in time,
    // RPC_E_DISCONNECTED when the channel is broken (or breaks meanwhile), E_FAIL for an answer
    // that cannot be read.
    HRESULT Call(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments,
                 const std::function<void(wire::Reader&)>& result);
    // Sends a call whose answer nobody waits for (the release of a remote object).
    void Notify(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments);

    void SetRoute(uint32_t group, std::shared_ptr<CallbackRoute> route);
    void DropRoute(uint32_t group);
    bool IsBroken() const;
    ChannelFault Fault() const;

    // Posts `message` (wParam `tag`) to `window` once when the host first answered (lParam 0) and
    // once when the channel broke (lParam the ChannelFault); states already reached are posted at
    // once, in that order. A null window ends the watch.
    void Watch(HWND window, UINT message, WPARAM tag);
    // Calls waiting for their answer (answers nobody waits for are not kept).
    size_t PendingCount() const;
    // Results dropped because nobody waited for them.
    uint64_t DroppedCount() const;

private:
    struct Pending {
        bool answered = false;
        std::string payload;  // after the header
    };

    explicit Channel(int fd);
    void ReadLoop();
    bool ReadFrame(std::string& body, ChannelFault* fault);
    void OnResult(uint32_t sequence, std::string payload);
    void SendPing();
    void Break(ChannelFault fault);
    bool OnCallback(wire::Reader& reader);
    void PostWatchLocked(LPARAM state);

    int m_fd;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_broken = false;
    ChannelFault m_fault = ChannelFault::None;
    bool m_heard = false;  // the host answered a call or a ping
    uint32_t m_nextSequence = 1;
    uint32_t m_pingSequence = 0;  // 0: no ping out
    std::chrono::steady_clock::time_point m_pingSent;
    std::map<uint32_t, Pending> m_pending;  // by sequence, only while a caller waits
    uint64_t m_dropped = 0;
    std::chrono::steady_clock::time_point m_droppedLogged;
    uint64_t m_droppedAtLog = 0;
    HWND m_watchWindow = nullptr;
    UINT m_watchMessage = 0;
    WPARAM m_watchTag = 0;
    std::map<uint32_t, std::shared_ptr<CallbackRoute>> m_routes;  // by group object
    std::mutex m_writeMutex;
};

}  // namespace platform::opc
