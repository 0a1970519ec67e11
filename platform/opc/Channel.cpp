/*
 * Carries calls and callbacks between this process and an OPC server over one Unix stream socket.
 * A caller enters a sequence number in m_pending, sends its frame under m_writeMutex and sleeps on
 * m_answered until the reader thread stores the answer with that number. The same reader thread
 * turns callback frames into records, which a CallbackRoute queues and passes to its sink from the
 * window procedure of a hidden window. m_mutex guards the state that callers and reader share.
 * Break ends the connection once, keeps the first fault and wakes the waiting callers. A group's
 * route must be set before its callbacks arrive, or they are dropped.
 */
#include "platform/opc/internal/Channel.h"

#include "platform/com/Variant.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Window.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform::opc {

namespace {

constexpr UINT kDeliverMessage = WM_APP + 0x4F;
const char kRouteClass[] = "KvOpcCallbackRoute";

LRESULT CALLBACK ChannelRouteProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDeliverMessage) {
        // The pointer is null until the constructor has stored it, so a message that comes earlier
        // is ignored.
        if (auto* route = reinterpret_cast<CallbackRoute*>(GetWindowLongPtr(window, GWLP_USERDATA)))
            route->Deliver();
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

bool ChannelRegisterRouteClass()
{
    // The initialiser of a local static runs once even when several threads arrive together. Its
    // result is kept, so after a failed registration later routes get no window either.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ChannelRouteProc;
        wc.lpszClassName = kRouteClass;
        return RegisterClass(&wc) != 0;
    }();
    return registered;
}

// Reads `size` bytes; PeerClosed at the end of the stream, LinkError on a failure or when a
// started frame stalls past the receive time-out.
ChannelFault ChannelReadAll(int fd, char* data, size_t size)
{
    // A stream socket may hand over less than was asked for: the 4 bytes of a length can come as 1
    // and then 3. The loop goes on from where the last piece ended.
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return ChannelFault::PeerClosed;
        // The receive time-out of the socket ends up here as well. It runs anew for each recv, so
        // it bounds a pause between pieces and not the time of the whole frame.
        if (n < 0)
            return ChannelFault::LinkError;
        done += static_cast<size_t>(n);
    }
    return ChannelFault::None;
}

// Dropped answers are told at most once a second.
constexpr auto kDropLogInterval = std::chrono::seconds(1);

}  // namespace

CallbackRecord::~CallbackRecord()
{
    Clear();
}

void CallbackRecord::Clear()
{
    // A VARIANT can own a string or an array that the vector knows nothing of, so the values are
    // released before the vector drops them. The vectors keep their capacity, which is what makes
    // a used record worth keeping.
    for (VARIANT& v : values)
        VariantClear(&v);
    clients.clear();
    values.clear();
    qualities.clear();
    times.clear();
    errors.clear();
}

namespace {
// The most emptied records a route keeps for reuse; further ones are freed after their delivery.
constexpr size_t kKeptRecords = 4;
}  // namespace

// Callbacks are delivered through the window made here, so a route belongs on the thread that
// pumps messages for the sink. If the class or the window cannot be made, m_window stays null and
// Push discards what it gets. The route holds its own reference to the sink until Close.
CallbackRoute::CallbackRoute(OPC_IF::IOPCDataCallback* sink) : m_sink(sink)
{
    if (m_sink != nullptr)
        m_sink->AddRef();
    if (!ChannelRegisterRouteClass())
        return;
    m_window = CreateWindowEx(0, kRouteClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (m_window != nullptr)
        SetWindowLongPtr(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CallbackRoute::~CallbackRoute()
{
    Close();
}

void CallbackRoute::Push(std::unique_ptr<CallbackRecord> record)
{
    bool wake = false;
    HWND window = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_window == nullptr)
            return;
        // One message is posted when the queue goes from empty to filled, since Deliver empties
        // the whole queue. With three records pushed in a row, the first posts and the other two
        // just join the queue. A message that finds the queue empty does no harm.
        wake = m_queue.empty();
        window = m_window;
        m_queue.push_back(std::move(record));
    }
    if (wake)
        PostMessage(window, kDeliverMessage, 0, 0);
}

std::unique_ptr<CallbackRecord> CallbackRoute::TakeRecord()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Runs on the reader thread, while Deliver puts used records back from the window's side. With
    // none to spare, a new one is made, so the caller gets an empty record either way.
    if (m_delivered.empty())
        return std::make_unique<CallbackRecord>();
    std::unique_ptr<CallbackRecord> record = std::move(m_delivered.back());
    m_delivered.pop_back();
    return record;
}

// Takes one record at a time and calls the sink without holding m_mutex. The reader can therefore
// go on pushing during a slow sink, and the sink may call Close; m_sink is then null and the loop
// ends at its next round.
void CallbackRoute::Deliver()
{
    for (;;) {
        std::unique_ptr<CallbackRecord> record;
        OPC_IF::IOPCDataCallback* sink = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_queue.empty() || m_sink == nullptr)
                return;
            record = std::move(m_queue.front());
            m_queue.pop_front();
            sink = m_sink;
        }
        sink->AddRef();  // the sink may unadvise from inside the call
        CallbackRecord& r = *record;
        const DWORD count = static_cast<DWORD>(r.clients.size());
        // A kind other than ReadComplete is delivered as a data change.
        if (r.kind == wire::CallbackKind::ReadComplete) {
            sink->OnReadComplete(r.transaction, r.group, r.masterQuality, r.masterError, count, r.clients.data(),
                                 r.values.data(), r.qualities.data(), r.times.data(), r.errors.data());
        } else {
            sink->OnDataChange(r.transaction, r.group, r.masterQuality, r.masterError, count, r.clients.data(),
                               r.values.data(), r.qualities.data(), r.times.data(), r.errors.data());
        }
        sink->Release();
        // The sink was given pointers into the record, so they are valid during the call alone; a
        // sink that wants the values later has to copy them.
        record->Clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delivered.size() < kKeptRecords)
            m_delivered.push_back(std::move(record));
    }
}

// Takes window, sink and queue out under the lock and lets go of them outside it, because
// destroying a window and releasing a sink can run other code that needs the same lock. The
// swapped-in nulls make a second Close do nothing and turn away later pushes.
void CallbackRoute::Close()
{
    HWND window = nullptr;
    OPC_IF::IOPCDataCallback* sink = nullptr;
    std::deque<std::unique_ptr<CallbackRecord>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        window = std::exchange(m_window, nullptr);
        sink = std::exchange(m_sink, nullptr);
        dropped.swap(m_queue);
    }
    if (window != nullptr)
        DestroyWindow(window);
    if (sink != nullptr)
        sink->Release();
}

std::shared_ptr<Channel> Channel::Connect(const std::string& socketPath)
{
    sockaddr_un address{};
    // A path as long as sun_path is refused too, because the terminating null needs a place. The
    // copy below writes no null; the zeroed structure supplies it.
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path))
        return nullptr;
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, socketPath.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return nullptr;
    }
    // A host that stops reading must not hold a caller longer than a call may take.
    timeval bound{kCallTimeoutMs / 1000, (kCallTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof(bound));
    // Nor may a frame that stops halfway hold the reader.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    std::shared_ptr<Channel> channel(new Channel(fd));
    // The thread gets a plain pointer. A shared one would keep the channel alive for as long as
    // its own reader runs, so the destructor, which stops the reader, would not be reached. The
    // plain pointer stays valid because the destructor joins the thread.
    channel->m_reader = std::thread([raw = channel.get()] { raw->ReadLoop(); });
    return channel;
}

Channel::Channel(int fd) : m_fd(fd) {}

Channel::~Channel()
{
    // The order matters: Break shuts the socket down, which wakes the reader from poll or recv,
    // then the reader is joined, and the descriptor is closed last. Closed earlier, its number
    // could be given to another file while the reader still used it.
    Break(ChannelFault::Closed);
    if (m_reader.joinable())
        m_reader.join();
    ::close(m_fd);
}

const char* ChannelFaultText(ChannelFault fault)
{
    switch (fault) {
    case ChannelFault::None:
        return "connected";
    case ChannelFault::PeerClosed:
        return "the server closed the connection";
    case ChannelFault::LinkError:
        return "the connection failed";
    case ChannelFault::Garbage:
        return "the server sent what cannot be read";
    case ChannelFault::NoAnswer:
        return "the server does not answer";
    case ChannelFault::Closed:
        return "closed";
    }
    return "unknown";
}

bool Channel::IsBroken() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_broken;
}

ChannelFault Channel::Fault() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fault;
}

// An unanswered ping has an entry in the map too and is counted here along with the waiting calls.
size_t Channel::PendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

uint64_t Channel::DroppedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

// May be called after the channel has been heard or has broken: what happened before is posted
// again for the new watcher. The check shares the lock with the places that set these flags, so no
// change slips through between them. A watcher can get 0 for a serving host and then the fault.
void Channel::Watch(HWND window, UINT message, WPARAM tag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_watchWindow = window;
    m_watchMessage = message;
    m_watchTag = tag;
    if (m_heard)
        PostWatchLocked(0);
    if (m_broken)
        PostWatchLocked(static_cast<LPARAM>(m_fault));
}

// The caller holds m_mutex. Posting just queues the message, so the window's code does not run
// under the lock.
void Channel::PostWatchLocked(LPARAM state)
{
    if (m_watchWindow != nullptr)
        PostMessage(m_watchWindow, m_watchMessage, m_watchTag, state);
}

void Channel::Break(ChannelFault fault)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The first fault wins. A reader that fails because of the shutdown below arrives here as
        // well and must not replace the real cause.
        if (m_broken)
            return;
        m_broken = true;
        m_fault = fault;
        PostWatchLocked(static_cast<LPARAM>(fault));
    }
    ::shutdown(m_fd, SHUT_RDWR);
    // The flag was set under m_mutex, so a waiting Call either sees it before it sleeps or is
    // woken here.
    m_answered.notify_all();
}

// Blocks until the answer, a break or the time-out. It must not run on the reader thread, which is
// the one that would store the answer. The arguments are written before the write lock is taken,
// so a slow writer function holds up no other sender.
HRESULT Channel::Call(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments,
                      const std::function<void(wire::Reader&)>& result)
{
    uint32_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_broken)
            return RPC_E_DISCONNECTED;
        sequence = m_nextSequence++;
        // Zero is kept out when the counter wraps, because it marks a frame without an answer in
        // Notify and the absence of a ping in m_pingSequence.
        if (m_nextSequence == 0)
            m_nextSequence = 1;
        // The entry must exist before the frame is sent. A fast answer would otherwise find nobody
        // waiting and be dropped, and the call would run into its time-out.
        m_pending[sequence];  // its answer is awaited from now on
    }
    wire::Writer writer;
    writer.Begin(wire::Kind::Call, sequence);
    writer.U32(object);
    writer.U16(static_cast<uint16_t>(method));
    if (arguments)
        arguments(writer);
    bool sent = false;
    {
        // A lock of its own keeps the frames of different threads from mixing, and leaves m_mutex
        // free for the reader while a send blocks.
        std::lock_guard<std::mutex> lock(m_writeMutex);
        sent = wire::SendAll(m_fd, writer.Finish());
    }
    std::string answer;
    bool answered = false;
    bool came = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (sent) {
            came = m_answered.wait_for(lock, std::chrono::milliseconds(kCallTimeoutMs),
                                       [&] { return m_broken || m_pending[sequence].answered; });
        }
        const auto it = m_pending.find(sequence);
        // An answer that arrived counts even if the channel broke right after it, so this is
        // looked at before the other outcomes.
        answered = it != m_pending.end() && it->second.answered;
        if (answered)
            answer = std::move(it->second.payload);
        // The entry goes whatever the outcome. An answer that comes after the time-out then lands
        // among the dropped ones in OnResult and does not stay in the map.
        if (it != m_pending.end())
            m_pending.erase(it);
    }
    if (!sent) {
        // Break takes m_mutex itself, so it has to wait until the block above has released it.
        Break(ChannelFault::LinkError);
        return RPC_E_DISCONNECTED;
    }
    if (!answered) {
        if (!came) {
            OutputDebugStringA("OPC call timed out; the connection is given up\n");
            Break(ChannelFault::NoAnswer);
            return RPC_E_TIMEOUT;
        }
        // The wait ended before its time without an answer, so it was Break that woke it.
        return RPC_E_DISCONNECTED;
    }
    wire::Reader reader(answer.data(), answer.size());
    const HRESULT hr = reader.I32();
    // The result function runs for a successful status and before the length check below. It may
    // have stored partial values when the call ends in E_FAIL, so a caller must not use them
    // unless the returned status is a success.
    if (SUCCEEDED(hr) && result)
        result(reader);
    if (reader.Ok())
        return hr;
    // An answer shorter than its call promises: the stream cannot be trusted any more.
    OutputDebugStringA("OPC answer cannot be read; the connection is given up\n");
    Break(ChannelFault::Garbage);
    return E_FAIL;
}

void Channel::Notify(uint32_t object, wire::Method method, const std::function<void(wire::Writer&)>& arguments)
{
    if (IsBroken())
        return;
    wire::Writer writer;
    // Sequence 0 with no entry in m_pending: nobody waits, and a failed send shows in the
    // channel's fault and not to the caller.
    writer.Begin(wire::Kind::Call, 0);
    writer.U32(object);
    writer.U16(static_cast<uint16_t>(method));
    if (arguments)
        arguments(writer);
    std::lock_guard<std::mutex> lock(m_writeMutex);
    // Break locks m_mutex while m_writeMutex is held. The opposite nesting occurs nowhere here and
    // must not be introduced, or two threads could block each other.
    if (!wire::SendAll(m_fd, writer.Finish()))
        Break(ChannelFault::LinkError);
}

void Channel::SetRoute(uint32_t group, std::shared_ptr<CallbackRoute> route)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes[group] = std::move(route);
}

void Channel::DropRoute(uint32_t group)
{
    std::shared_ptr<CallbackRoute> route;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_routes.find(group);
        if (it == m_routes.end())
            return;
        // The pointer is moved out so that the route, if this was its last owner, is destroyed
        // after the lock is released. Its destructor releases the sink, whose code might call back
        // into this channel.
        route = std::move(it->second);
        m_routes.erase(it);
    }
}

bool Channel::ReadFrame(std::string& body, ChannelFault* fault)
{
    char length[4];
    *fault = ChannelReadAll(m_fd, length, sizeof(length));
    if (*fault != ChannelFault::None)
        return false;
    uint32_t size = 0;
    std::memcpy(&size, length, sizeof(size));
    // The length counts what follows its own 4 bytes. The lower bound guarantees a complete
    // header, so the subtractions in ReadLoop cannot go below zero; the upper bound stops a broken
    // length from asking for a huge buffer.
    if (size < wire::kHeaderSize - 4 || size > wire::kMaxFrame) {
        *fault = ChannelFault::Garbage;
        return false;
    }
    body.resize(size);
    *fault = ChannelReadAll(m_fd, body.data(), size);
    return *fault == ChannelFault::None;
}

void Channel::SendPing()
{
    wire::Writer writer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // One ping at a time: while one is unanswered, m_pingSent must keep its time, or the wait
        // for the answer would start over.
        if (m_broken || m_pingSequence != 0)
            return;
        m_pingSequence = m_nextSequence++;
        if (m_nextSequence == 0)
            m_nextSequence = 1;
        m_pending[m_pingSequence];
        m_pingSent = std::chrono::steady_clock::now();
        writer.Begin(wire::Kind::Call, m_pingSequence);
    }
    writer.U32(0);
    writer.U16(static_cast<uint16_t>(wire::Method::Ping));
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (!wire::SendAll(m_fd, writer.Finish()))
        Break(ChannelFault::LinkError);
}

void Channel::OnResult(uint32_t sequence, std::string payload)
{
    char text[96] = "";
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_pending.find(sequence);
        if (it != m_pending.end()) {
            // The first answer to a call or a ping shows that the host serves, so the watcher is
            // told once.
            if (!m_heard) {
                m_heard = true;
                PostWatchLocked(0);
            }
            if (sequence == m_pingSequence) {
                // No caller waits for a ping, so its entry is removed here; the entry of a call is
                // removed by the call itself. Setting the number to 0 allows the next ping.
                m_pending.erase(it);
                m_pingSequence = 0;
                return;
            }
            it->second.answered = true;
            it->second.payload = std::move(payload);
            m_answered.notify_all();
            return;
        }
        // Nobody waits for it (a caller that gave up, or a confused server): dropped, so that such
        // answers cannot pile up.
        ++m_dropped;
        const auto now = std::chrono::steady_clock::now();
        // The first drop is told at once as 1. If drops 2 to 5 follow within the second, they are
        // counted silently, and drop 6, coming later, is told as 6 - 1 = 5. The text is built
        // under the lock and written out after it.
        if (m_droppedAtLog != 0 && now - m_droppedLogged < kDropLogInterval)
            return;
        std::snprintf(text, sizeof(text), "OPC answers nobody waited for dropped: %" PRIu64 " (sequence %u)\n",
                      m_dropped - m_droppedAtLog, static_cast<unsigned>(sequence));
        m_droppedLogged = now;
        m_droppedAtLog = m_dropped;
    }
    OutputDebugStringA(text);
}

void Channel::ReadLoop()
{
    std::string body;
    ChannelFault fault = ChannelFault::None;
    SendPing();  // its answer tells a watcher that the host serves
    for (;;) {
        int waitMs = static_cast<int>(kIdlePingMs);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_broken)
                break;
            if (m_pingSequence != 0) {
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - m_pingSent);
                // Checked at the start of each round and not just in silence, so a host that keeps
                // sending callbacks but leaves the ping unanswered is given up too.
                if (waited.count() >= static_cast<long long>(kCallTimeoutMs)) {
                    fault = ChannelFault::NoAnswer;
                    break;
                }
                // Sleeps no longer than the ping has left: 300 ms after it was sent, that is
                // kCallTimeoutMs less 300.
                waitMs = static_cast<int>(kCallTimeoutMs - waited.count());
            }
        }
        pollfd ready{m_fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0) {
            fault = ChannelFault::LinkError;
            break;
        }
        if (polled == 0) {  // quiet: is the host still there?
            // With a ping still out, this returns without sending, and the next round finds the
            // ping overdue.
            SendPing();
            continue;
        }
        if (!ReadFrame(body, &fault))
            break;
        wire::Reader header(body.data(), body.size());
        const auto kind = static_cast<wire::Kind>(header.U8());
        const uint32_t sequence = header.U32();
        if (kind == wire::Kind::Result) {
            OnResult(sequence, body.substr(wire::kHeaderSize - 4));
        } else if (kind == wire::Kind::Callback) {
            wire::Reader reader(body.data() + (wire::kHeaderSize - 4), body.size() - (wire::kHeaderSize - 4));
            if (!OnCallback(reader)) {
                fault = ChannelFault::Garbage;
                break;
            }
        } else {
            fault = ChannelFault::Garbage;
            break;
        }
    }
    if (fault == ChannelFault::NoAnswer)
        OutputDebugStringA("OPC server does not answer; the connection is given up\n");
    if (fault == ChannelFault::Garbage)
        OutputDebugStringA("OPC server sent a frame that cannot be read; the connection is given up\n");
    // The fault is still None when the loop left because the channel was broken already; Break
    // then returns early and the earlier fault stays.
    Break(fault == ChannelFault::None ? ChannelFault::Closed : fault);
}

// False means that the frame cannot be read and ends the connection. A frame for an unknown group
// is no error: it has been taken from the stream whole, so its unread rest does not disturb the
// next one.
bool Channel::OnCallback(wire::Reader& reader)
{
    const uint32_t groupObject = reader.U32();
    std::shared_ptr<CallbackRoute> route;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_routes.find(groupObject);
        if (it != m_routes.end())
            route = it->second;
    }
    if (!route)
        return true;  // nobody advised (any more): the frame is dropped
    std::unique_ptr<CallbackRecord> record = route->TakeRecord();
    record->kind = static_cast<wire::CallbackKind>(reader.U8());
    record->transaction = reader.U32();
    record->group = reader.U32();
    record->masterQuality = reader.I32();
    record->masterError = reader.I32();
    const uint32_t count = reader.U32();
    // The count comes from the other side and sizes five vectors, so it is bounded before they
    // grow.
    if (!reader.Ok() || count > wire::kMaxFrame / 16)
        return false;
    record->clients.resize(count);
    record->values.resize(count);
    record->qualities.resize(count);
    record->times.resize(count);
    record->errors.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        VariantInit(&record->values[i]);
        record->clients[i] = reader.U32();
        reader.Variant(&record->values[i]);
        record->qualities[i] = reader.U16();
        record->times[i] = reader.Time();
        record->errors[i] = reader.I32();
    }
    // One check covers the whole loop. On a short frame the record is destroyed here, and its
    // destructor releases the values read so far.
    if (!reader.Ok())
        return false;
    // From here on the record belongs to the route and may already be in the sink's hands, so the
    // reader thread must not touch it again.
    route->Push(std::move(record));
    return true;
}

}  // namespace platform::opc
