// The client end of one connection to an OPC server host: calls wait for their result at most
// kCallTimeoutMs; after a timeout or a lost peer every later call fails at once. A reader
// thread takes results and callbacks off the socket; callbacks go to the route of their group,
// which posts them to the thread that advised. Shared by the proxies of one created server.
#pragma once

#include "platform/opc/OpcInterfaces.h"
#include "platform/opc/internal/Wire.h"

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

// One decoded data callback, kept until the advising thread delivers it.
struct CallbackRecord {
    wire::CallbackKind kind = wire::CallbackKind::DataChange;
    DWORD transaction = 0;
    OPC_IF::OPCHANDLE group = 0;
    HRESULT masterQuality = S_OK;
    HRESULT masterError = S_OK;
    std::vector<OPC_IF::OPCHANDLE> clients;
    std::vector<VARIANT> values;   // owned, cleared after delivery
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
    OPC_IF::IOPCDataCallback* m_sink;   // one reference
    std::mutex m_mutex;
    std::deque<std::unique_ptr<CallbackRecord>> m_queue;
    std::vector<std::unique_ptr<CallbackRecord>> m_delivered;   // emptied, for reuse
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

private:
    explicit Channel(int fd);
    void ReadLoop();
    void Break();
    void OnCallback(wire::Reader& reader);

    int m_fd;
    std::thread m_reader;
    mutable std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_broken = false;
    uint32_t m_nextSequence = 1;
    std::map<uint32_t, std::string> m_answers;   // by sequence, payload after the header
    std::map<uint32_t, std::shared_ptr<CallbackRoute>> m_routes;   // by group object
    std::mutex m_writeMutex;
};

}  // namespace platform::opc
